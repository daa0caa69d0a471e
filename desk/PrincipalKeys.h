#pragma once

class TfmPrincipal;

// The main window's keys beside the Alt+letters of its captions: F1 the About box, F6 and F7 the
// registers. "Finaliza" is Alt+F4, the window manager's close; its tool tip says so.
void addPrincipalKeys(TfmPrincipal* window);
