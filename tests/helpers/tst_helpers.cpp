// The benchmarks' and tests' own helper programs never take the operator's default database:
// without an alias file of their own, or asked for help, they tell their usage and end.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Starts each helper as a separate process in an empty temporary home and checks how it ends. The
// data rows pair a program path, taken from a VQ_ macro, with its arguments, and one test function
// runs them all. A row passes when the program exits by itself with code 2, prints its usage on
// standard error and leaves the home empty.
class TstHelpers : public QObject {
    Q_OBJECT
private slots:
    void refuseWithoutAnAliasFile_data();
    void refuseWithoutAnAliasFile();
};

void TstHelpers::refuseWithoutAnAliasFile_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    const QList<std::pair<const char*, const char*>> programs{
        {"order taker", VQ_ORDER_TAKER}, {"crash worker", VQ_CRASH_WORKER}, {"order worker", VQ_ORDER_WORKER},
        {"backup holder", VQ_BACKUP_HOLDER}, {"generator", VQ_GENERATE},   {"database benchmark", VQ_BENCH_DB}};
    for (const auto& [name, program] : programs) {
        QTest::addRow("%s, no arguments", name) << program << QStringList();
        QTest::addRow("%s, --help", name) << program << QStringList{"--help"};
    }
    // It makes a database of its own, with or without arguments.
    QTest::newRow("receipt benchmark, --help") << VQ_BENCH_RECEIPT << QStringList{"--help"};
    // With arguments other than --help, the refusal has to come from the missing alias file.
    QTest::newRow("order worker, orders to take") << VQ_ORDER_WORKER << QStringList{"5", "1"};
    QTest::newRow("order worker, hold") << VQ_ORDER_WORKER << QStringList{"hold", "1", "10"};
}

void TstHelpers::refuseWithoutAnAliasFile()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable may be inherited from the shell that runs the tests, and would then supply an
    // alias file.
    env.remove("VORQUELL_ALIASES");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("dados"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    p.start(program, args);
    QVERIFY(p.waitForStarted());
    const bool ended = p.waitForFinished(10000);
    // A program still running is killed and waited for before the checks, so a failure leaves no
    // process behind.
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(ended, "it kept running");
    // Checked before the code, because exitCode() is valid only after a normal exit.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(err.startsWith("usage: "), qPrintable(err));
    // config and dados were never created here, so even an empty directory made by the program
    // shows up; Hidden catches dot names too.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TstHelpers)
#include "tst_helpers.moc"
