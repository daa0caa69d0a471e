#pragma once
#include <QProcess>
#include <QString>

namespace vqtest {

// Another program holding a database's write lock until released (or destroyed), as a second
// desk in the middle of an order does.
class LockHolder {
public:
    LockHolder() = default;
    explicit LockHolder(const QString& path) { lock(path); }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool lock(const QString& path); // true once the lock is held
    void release();

private:
    QProcess m_process;
};

}
