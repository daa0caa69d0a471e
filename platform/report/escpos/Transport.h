#pragma once
#include "platform/report/escpos/PrinterSettings.h"

#include <QByteArray>

namespace escpos {

// Sends the whole job to its destination and returns once the printer has taken all of it:
// on the network, once it has read the job to its end and closed the connection, as printers
// on a raw port do; on a device, once the device has accepted the last byte. The printer may
// keep silent for `timeoutMs` at each step (connecting, taking the next bytes, confirming the
// end) before the job is given up. Blocks the calling thread meanwhile: a window's thread
// calls it through JobSender. Throws std::runtime_error with the reason in Portuguese.
void sendJob(const Destination& to, const QByteArray& job, int timeoutMs);

}
