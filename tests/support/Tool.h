#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vqtest {

// Runs a command-line tool (pdfinfo, pdftotext, …) to its end: its output in `out`, or, when it
// failed, what it said and why, for the test's message.
inline bool runTool(const QString& tool, const QStringList& args, QString* out)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *out = tool + QLatin1String(" failed: ") + QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return false;
    }
    *out = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

}
