/*
 * Copies one database alias to another from the command line, showing the progress and then the
 * rows and sums of each table. Progress and result go to standard output, errors to standard
 * error. The return value is 0 when the copy is done, 1 on a database error and 2 on a wrong
 * number of aliases.
 */
#include "copy/CopyCommand.h"

#include "copy/CopyDatabase.h"
#include "platform/db/Errors.h"

#include <QElapsedTimer>
#include <cstdio>
#include <unistd.h>

namespace dbcopy {
namespace {

void out(FILE* to, const QString& text) { std::fputs(text.toLocal8Bit().constData(), to); }

// "-0,50": the sign of a sum of less than a real is not lost with its whole part.
QString centsText(qint64 cents)
{
    // Negating as unsigned also holds for the lowest qint64, whose positive does not fit the
    // signed type.
    const quint64 whole = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    return QStringLiteral("%1%2,%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(whole / 100).arg(whole % 100, 2, 10, QLatin1Char('0'));
}

}

int copyCommand(const QStringList& aliases)
{
    if (aliases.size() != 2) {
        out(stderr, QStringLiteral("vorquell: --copy pede dois aliases: o de origem e o de destino.\n"));
        return 2;
    }
    // A terminal gets one line rewritten through the carriage return; a file or pipe gets a line
    // for each new percentage.
    const bool terminal = ::isatty(STDOUT_FILENO);
    // No percentage equals −1, so the first call prints even at 0%.
    int shown = -1;
    QElapsedTimer clock;
    clock.start();
    try {
        const Figures figures = copyDatabase(aliases[0], aliases[1], [&](qint64 done, qint64 total) {
            // With nothing to copy the progress is 100, which avoids a division by zero.
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            if (percent == shown)
                return;
            shown = percent;
            out(stdout, QString::fromLatin1(terminal ? "\rCopiando: %1%" : "Copiando: %1%\n").arg(percent));
            // The terminal's line has no newline, so without the flush it could stay in the
            // buffer.
            std::fflush(stdout);
        });
        if (terminal && shown >= 0)
            out(stdout, QStringLiteral("\n"));
        out(stdout, QStringLiteral("Copiado de %1 para %2 em %3 s e conferido:\n")
                        .arg(aliases[0], aliases[1], QString::number(clock.elapsed() / 1000.0, 'f', 1)));
        for (const auto& [table, f] : figures) {
            QString line = QStringLiteral("  %1: %2 linhas").arg(table).arg(f.rows);
            for (const auto& [column, cents] : f.cents)
                line += QStringLiteral(", soma de %1 %2").arg(column, centsText(cents));
            out(stdout, line + QLatin1Char('\n'));
        }
        return 0;
    } catch (const db::EDatabaseError& e) {
        // Ends the progress line first, so the error starts on a line of its own.
        if (terminal && shown >= 0)
            out(stdout, QStringLiteral("\n"));
        QString text = e.message();
        if (!text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
        out(stderr, QStringLiteral("vorquell: %1\n").arg(text));
        return 1;
    }
}

}
