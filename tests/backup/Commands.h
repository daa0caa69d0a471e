#pragma once
// The program run from the command line, as the operator or a crontab runs it.
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace vqtest {

struct Run {
    int status = -1; // -1: it crashed or did not end
    QString out;
    QString err;
};

inline Run vorquell(const QStringList& args)
{
    QProcess p;
    p.start(VQ_PROGRAM, args);
    Run r;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline QString describe(const Run& r) { return QString("status %1\nout: %2\nerr: %3").arg(r.status).arg(r.out, r.err); }

// The file a backup command said it wrote.
inline QString writtenFile(const Run& r)
{
    QRegularExpressionMatch m = QRegularExpression("Cópia de segurança gravada em (\\S+\\.sqlite)").match(r.out);
    return m.hasMatch() ? m.captured(1) : QString();
}

}
