// Reads an ESC/POS job captured from the program (socat -u TCP-LISTEN:9100 OPEN:job.bin,creat)
// and shows what a printer would print: the raster as a PNG, the text lines on standard output.
// usage: vq_escpos_decode JOB [PNG]
#include "tests/printer/EscPosDecoder.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vq_escpos_decode JOB [PNG]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const vqtest::DecodedJob job = vqtest::decodeEscPos(file.readAll());
    std::printf("%lld bytes; initialised first: %s; code page %d; font %s; raster %dx%d in %d strips; "
                "fed %d lines; cut: %s\n",
                file.size(), job.initialisedFirst ? "yes" : "no", job.codePage, job.smallFont ? "B" : "A",
                job.image.width(), job.image.height(), job.strips, job.fedLines, job.cut ? "yes" : "no");
    for (const vqtest::DecodedLine& line : job.lines)
        std::printf("%s|%s\n", line.large ? "2x" : "  ", qPrintable(line.text));
    if (argc > 2 && !job.image.isNull() && !job.image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (!job.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(job.error));
        return 1;
    }
    return 0;
}
