// The daily backup of the 1,000,000-order database while another desk takes orders as fast as
// it can: how long the backup takes as the program starts it ("vorquell --backup-auto": the
// copy, its check, the sync and the rotation), and the longest wait it causes the desk (while
// it runs and in the second after, when the desk's log that grew meanwhile is checkpointed),
// against the same desk in windows of the same length with no backup running. The raw
// reference is the engine's own backup of the same file in one step, unchecked and unsynced,
// taken once the desk has stopped. Then "vorquell --backup" by hand against its limit: the
// sqlite3 shell's ".backup" with the same check, counts and flush.
// usage: vq_bench_backup <database of 1,000,000 orders> <database of 1,000 orders> <shop database>
//        <database of 1,000 clients>
#include "bench/Args.h"
#include "bench/Measure.h"
#include "platform/db/SqliteFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

qint64 now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Order {
    qint64 end;       // CLOCK_MONOTONIC nanoseconds
    double longestMs; // its longest step
};

QList<Order> ordersTaken(const QString& log)
{
    QList<Order> orders;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return orders;
    while (!f.atEnd()) {
        const QList<QByteArray> parts = f.readLine().trimmed().split(' ');
        if (parts.size() == 2)
            orders.append({parts[0].toLongLong(), parts[1].toLongLong() / 1000.0});
    }
    return orders;
}

// The longest wait of the orders that ended inside [from, to], and how many there were.
std::pair<double, int> longestWait(const QList<Order>& orders, qint64 from, qint64 to)
{
    double longest = 0;
    int count = 0;
    for (const Order& o : orders)
        if (o.end >= from && o.end <= to) {
            longest = std::max(longest, o.longestMs);
            ++count;
        }
    return {longest, count};
}

double rawBackup(const QString& source, const QString& target)
{
    QFile::remove(target);
    return bench::total([&] {
        sqlite3* from = nullptr;
        sqlite3* to = nullptr;
        sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_open_v2(QFile::encodeName(target).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
        int rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE)
            std::fprintf(stderr, "raw backup: %s\n", sqlite3_errmsg(to));
        sqlite3_close(to);
        sqlite3_close(from);
    });
}

// The limit of a checked backup: the sqlite3 shell's own ".backup", then the same integrity
// check and counts of every table the program makes of its copy, and the copy flushed to disk.
double shellBackup(const QString& source, const QString& target)
{
    QFile::remove(target);
    return bench::total([&] {
        if (QProcess::execute(QStringLiteral("sqlite3"), {source, QStringLiteral(".backup '%1'").arg(target)}) != 0)
            std::fprintf(stderr, "sqlite3 .backup failed\n");
        sqlite3* h = nullptr;
        sqlite3_open_v2(QFile::encodeName(target).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        db::addSqliteFunctions(h); // its index of folded names is checked through them
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            if (std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") != 0)
                std::fprintf(stderr, "shell backup: %s\n", sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        for (const char* table : {"pedidos", "itens", "clientes", "produtos", "informativo"}) {
            const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
            sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr);
            sqlite3_step(s);
            sqlite3_finalize(s);
        }
        sqlite3_close(h);
        const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
    });
}

void removeFiles(const QString& folder)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(QDir(folder).filePath(name));
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::Databases databases(argc, argv);
    // Beside the sample, on the disk a shop's database would be on.
    QTemporaryDir dir(QFileInfo(databases.big).absolutePath() + QStringLiteral("/backup-XXXXXX"));
    const QString database = dir.filePath("vorquell.sqlite");
    const QString backups = dir.filePath("copias");
    if (!QFile::copy(databases.big, database)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(databases.big));
        return 1;
    }
    QFile ini(dir.filePath("aliases.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[Vorquell]\ndriver=sqlite\npath=%1\nbackup_dir=%2\n").arg(database, backups).toUtf8());
    ini.close();
    qputenv("VORQUELL_ALIASES", QFile::encodeName(ini.fileName()));

    QProcess desk;
    desk.setStandardOutputFile(dir.filePath("desk.log"));
    desk.setStandardErrorFile(dir.filePath("desk.err"));
    desk.start(QStringLiteral(VQ_ORDER_TAKER), {});
    desk.waitForStarted();
    QThread::sleep(2); // the desk's tables open and its first orders taken

    constexpr ulong tailMs = 1000;
    std::vector<double> backupMs, rawMs;
    QList<std::pair<qint64, qint64>> during, quiet;
    for (int run = 0; run < bench::minimumRuns; ++run) {
        const qint64 quietFrom = now();
        QThread::msleep(run == 0 ? 8000 : ulong(backupMs.back()) + tailMs);
        quiet.append({quietFrom, now()});

        const qint64 from = now();
        const int status = QProcess::execute(QStringLiteral(VQ_PROGRAM), {QStringLiteral("--backup-auto")});
        const qint64 to = now();
        QThread::msleep(tailMs);
        during.append({from, now()});
        backupMs.push_back((to - from) / 1e6);
        if (status != 0 || QDir(backups).entryList({QStringLiteral("vorquell-*.sqlite")}, QDir::Files).size() != 1) {
            std::fprintf(stderr, "the backup failed (status %d)\n", status);
            return 1;
        }
        removeFiles(backups); // so that the next one is due
    }
    desk.kill();
    desk.waitForFinished();
    if (desk.exitStatus() != QProcess::CrashExit || QFileInfo(dir.filePath("desk.err")).size() > 0) {
        std::fprintf(stderr, "the desk stopped: see %s\n", qPrintable(dir.filePath("desk.err")));
        dir.setAutoRemove(false);
        return 1;
    }

    for (int run = 0; run < bench::minimumRuns; ++run) {
        rawMs.push_back(rawBackup(database, dir.filePath("raw.sqlite")));
        QFile::remove(dir.filePath("raw.sqlite"));
    }

    // The backup by hand, with no desk taking orders, against the shell's backup and the same
    // checks, in turns.
    std::vector<double> byHand, shell;
    for (int run = 0; run < bench::minimumRuns; ++run) {
        removeFiles(backups);
        byHand.push_back(bench::total([&] {
            if (QProcess::execute(QStringLiteral(VQ_PROGRAM), {QStringLiteral("--backup")}) != 0)
                std::fprintf(stderr, "vorquell --backup failed\n");
        }));
        shell.push_back(shellBackup(database, dir.filePath("shell.sqlite")));
        QFile::remove(dir.filePath("shell.sqlite"));
    }

    const QList<Order> orders = ordersTaken(dir.filePath("desk.log"));
    std::vector<double> waitDuring, waitQuiet;
    int ordersDuring = 0, ordersQuiet = 0;
    for (const auto& [from, to] : during) {
        const auto [longest, count] = longestWait(orders, from, to);
        waitDuring.push_back(longest);
        ordersDuring += count;
    }
    for (const auto& [from, to] : quiet) {
        const auto [longest, count] = longestWait(orders, from, to);
        waitQuiet.push_back(longest);
        ordersQuiet += count;
    }

    const bench::Timing backup = bench::timingOf(backupMs);
    const bench::Timing raw = bench::timingOf(rawMs);
    std::printf("backup of the 1,000,000-order database (%.0f MB) as the program takes it each day, a desk taking orders meanwhile\n"
                "  layer: min %9.3f  median %9.3f ms  raw (one step, no check, no sync): min %9.3f  median %9.3f ms\n",
                QFileInfo(database).size() / 1e6, backup.min, backup.median, raw.min, raw.median);
    bench::report("vorquell --backup of the 1,000,000-order database, against sqlite3's .backup with the same check, counts "
                  "and flush",
                  bench::timingOf(byHand), bench::timingOf(shell), 1.2, {300, 20000});
    const bench::Timing quietWait = bench::timingOf(waitQuiet);
    std::printf("the desk's longest wait with no backup running: min %.3f  median %.3f  worst %.3f ms (%d orders)\n",
                quietWait.min, quietWait.median, *std::max_element(waitQuiet.begin(), waitQuiet.end()), ordersQuiet);
    std::printf("the desk's longest wait during the backup and the second after: worst %.3f ms (%d orders)\n",
                *std::max_element(waitDuring.begin(), waitDuring.end()), ordersDuring);
    bench::reportAlone("longest wait of a desk taking orders while the backup runs (per backup)", bench::timingOf(waitDuring), 20);
    return bench::failures() ? 1 : 0;
}
