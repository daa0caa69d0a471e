#include "tests/support/LockHolder.h"

namespace vqtest {

bool LockHolder::lock(const QString& path)
{
    m_process.start("python3", {"-c",
                                "import sqlite3,sys,time\n"
                                "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                                "c.execute('BEGIN IMMEDIATE')\n"
                                "print('locked',flush=True)\n"
                                "time.sleep(30)\n",
                                path});
    return m_process.waitForReadyRead(10000);
}

void LockHolder::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

}
