#pragma once
#include <QtGlobal>

namespace db {

// The program's turns: one ends each time its event loop takes the next event. An answer read
// beside another statement stands for the one a statement would get later only within the
// turn it was read in: in a turn the program sees nothing of the world but through its own
// exchanges, while between turns the operator's time passes, and other programs' work with it.
quint64 currentTurn(); // also asks that the next pass of the event loop end the turn
bool sameTurn(quint64 turn);

}
