/*
 * Starts a Python child that takes the database's write lock and reports through its output; the
 * test then has it commit through its input, or kills it.
 */
#include "tests/support/LockHolder.h"

namespace vqtest {

bool LockHolder::lock(const QString& path, const QString& sql)
{
    // BEGIN IMMEDIATE takes the lock without waiting for a first write. The flushed print comes
    // after `sql` has run, so output means both succeeded.
    m_process.start("python3", {"-c",
                                "import sqlite3,sys,time\n"
                                "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                                "c.execute('BEGIN IMMEDIATE')\n"
                                "if sys.argv[2]: c.execute(sys.argv[2])\n"
                                "print('locked',flush=True)\n"
                                "line=sys.stdin.readline()\n"
                                "if line.strip():\n"
                                "    time.sleep(int(line) / 1000)\n"
                                "    c.execute('COMMIT')\n"
                                "time.sleep(30)\n",
                                path, sql});
    return m_process.waitForReadyRead(10000);
}

void LockHolder::commitIn(int ms)
{
    // The newline completes the child's readline; 250 makes it sleep 0.25 s before COMMIT.
    m_process.write(QByteArray::number(ms) + "\n");
    m_process.waitForBytesWritten();
}

void LockHolder::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Killed before its COMMIT, the child leaves its transaction to be rolled back.
    m_process.kill();
    m_process.waitForFinished();
}

}
