#pragma once

// The program's windows and data module, created once each and in this order: the main
// window, the product register, the order entry, the data module (which connects and opens
// its tables), the client register, the receipt holder and the client search.
void createProgram();
void destroyProgram(); // in the reverse order, for tests and benchmarks that build it again
