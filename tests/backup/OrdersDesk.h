#pragma once
// Another desk taking orders on the alias's database while a command runs: the crash worker,
// one order after another, each reported on its output once committed.
#include "data/base.h"

#include <QProcess>

namespace vqtest {

class OrdersDesk {
public:
    OrdersDesk()
    {
        {
            TDados setup; // the worker's orders name product 1
            setup.BancodeDados->connection().exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2)");
        }
        m_worker.start(VQ_CRASH_WORKER, {});
    }
    ~OrdersDesk() { stop(); }
    void stop()
    {
        m_worker.kill();
        m_worker.waitForFinished();
    }

    // Waits until the desk has committed `orders` in all; false if it stopped before.
    bool reach(int orders)
    {
        while (m_committed < orders && m_worker.state() != QProcess::NotRunning) {
            m_worker.waitForReadyRead(100);
            m_committed += int(m_worker.readAllStandardOutput().count("committed "));
        }
        return m_committed >= orders;
    }
    int committed() const { return m_committed; }
    bool taking() const { return m_worker.state() == QProcess::Running; }

private:
    QProcess m_worker;
    int m_committed = 0;
};

}
