#pragma once
#include <QString>
#include <optional>

namespace escpos {

// Where a job goes: a printer on the network, spoken to on a raw TCP port (9100 as a rule), or
// a device the printer is plugged into (/dev/usb/lp0, a serial port).
struct Destination {
    QString host; // a name or an address; empty for a device
    quint16 port = 0;
    QString device; // an absolute path

    bool isNetwork() const { return !host.isEmpty(); }
    // As the operator's messages name it: "192.168.0.20:9100" or the device's path.
    QString describe() const;
};

enum class Mode {
    Image, // the pages painted as the preview paints them, as a raster
    Text   // the pages' lines in the printer's own font, for printers too slow for images
};

// A desk's ESC/POS receipt printer.
struct PrinterSettings {
    Destination destination;
    double widthMm = 72; // the printable width: 72 mm on 80 mm paper
    int dots = 576;      // dots across that width
    bool cut = true;
    Mode mode = Mode::Image;
    // How long the printer may keep silent (to connect, to take the next bytes, to confirm the
    // end of the job) before the job is given up.
    int timeoutMs = 5000;

    double dotsPerMm() const { return dots / widthMm; }
};

// "tcp:HOST:PORTA" ("tcp:[::1]:9100" for an IPv6 address) or an absolute device path. Throws
// std::invalid_argument, in Portuguese, for anything else.
Destination parseDestination(const QString& text);

// The [Impressora] section of the desk settings file at `path`: std::nullopt when the file or
// the section is not there (the desk prints through the print dialog). Throws
// std::runtime_error, in Portuguese, naming the file and the setting at fault, for a section
// that does not describe a printer this program drives, and for a file that cannot be read.
std::optional<PrinterSettings> readPrinterSettings(const QString& path);

}
