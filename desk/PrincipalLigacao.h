#pragma once

class TfmPrincipal;

// The call card beside the main window's design: F2 opens it by hand, and the desk's caller ID
// line, if it has one, opens it when the telephone rings and tells its state in the top panel.
void installCallCard(TfmPrincipal& window);
