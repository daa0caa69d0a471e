#pragma once
#include <QString>

namespace report {

// What the system's print service (CUPS) says of its queues. Qt hands a finished job to the
// service without telling whether it was taken; these checks tell the operator when it was not.
// Every failure is a std::runtime_error whose text says, in Portuguese, why nothing was printed.

// Throws when the print service cannot be reached though one is set up: its socket or server
// is named (CUPS_SERVER, the client configuration, the local scheduler's socket) and does not
// answer. A machine with no print service at all passes: it simply has no printers.
void checkPrintService();

// Throws when `printer` would not take a job now: no connection, no such queue, or the queue
// refusing jobs.
void checkQueue(const QString& printer);

// The number of the newest job of ours on `printer`, 0 for none.
int newestJob(const QString& printer);

// Throws when no job named `name` newer than job `since` is on `printer`.
void checkJobStarted(const QString& printer, int since, const QString& name);

}
