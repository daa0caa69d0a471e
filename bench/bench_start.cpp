// Start-up as the operator meets it: from starting the program's process to its main window's
// list painted with its rows, on 1,000,000 and on 1,000 orders, in turns.
// usage: vq_bench_start <database of 1,000,000 orders> <database of 1,000 orders> <shop database>
//        <database of 1,000 clients>
#include "bench/Args.h"
#include "bench/Measure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// An alias file of its own for `database`, with a backups folder that already holds today's
// backup, so that no automatic backup runs beside the start being timed.
QString aliasFor(const QTemporaryDir& dir, const QString& database, const QString& tag, const QString& anyBackup)
{
    const QString backups = dir.filePath("copias-" + tag);
    QDir().mkpath(backups);
    QFile::setPermissions(backups, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString today = QFileInfo(database).completeBaseName() + QLatin1Char('-')
                        + QDateTime::currentDateTime().toString("yyyy-MM-dd") + "-000000.sqlite";
    QFile::copy(anyBackup, QDir(backups).filePath(today)); // a real database of the program's
    const QString ini = dir.filePath("aliases-" + tag + ".ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QString("[Vorquell]\ndriver=sqlite\npath=%1\nbackup_dir=%2\n").arg(database, backups).toUtf8());
    return ini;
}

double startOnce(const QString& aliasFile, const QTemporaryDir& dir)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VORQUELL_ALIASES", aliasFile);
    env.insert("VORQUELL_REPORT_FIRST_PAINT", "1");
    env.insert("XDG_RUNTIME_DIR", dir.path());
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    program.start(QString::fromUtf8(VQ_PROGRAM), {});
    QByteArray out;
    while (!out.contains("painted") && program.waitForReadyRead(10000))
        out += program.readAllStandardOutput();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!out.contains("painted"))
        std::fprintf(stderr, "the program painted nothing: %s\n", program.readAllStandardError().constData());
    program.waitForFinished(10000);
    return ms;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::Databases databases(argc, argv);
    QTemporaryDir dir;
    const QString big = aliasFor(dir, databases.big, "grande", databases.small);
    const QString small = aliasFor(dir, databases.small, "pequeno", databases.small);
    startOnce(big, dir); // the files in the page cache, as on a desk started before
    startOnce(small, dir);
    std::vector<double> bigTimes, smallTimes;
    for (int run = 0; run < 9; ++run) {
        bigTimes.push_back(startOnce(big, dir));
        smallTimes.push_back(startOnce(small, dir));
    }
    const bench::Timing large = bench::timingOf(bigTimes), few = bench::timingOf(smallTimes);
    bench::reportAlone("start-up, the program's process started to its list painted, 1,000,000 orders", large, 150);
    bench::reportAlone("start-up, the same, 1,000 orders", few, 150);
    bench::reportRatio("start-up, 1,000,000 against 1,000 orders", large, few, 1.2);
    return bench::failures() ? 1 : 0;
}
