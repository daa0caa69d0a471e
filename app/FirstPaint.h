#pragma once

// For timing the start from outside the program: with VORQUELL_REPORT_FIRST_PAINT set, the
// program writes "painted" on its standard output once the main window's list has been painted
// with its rows, and ends. Without it, nothing happens.
void reportFirstPaintIfAsked();
