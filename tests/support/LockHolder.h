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

    // True once the lock is held; `sql` is written under it.
    bool lock(const QString& path, const QString& sql = {});
    // What was written is committed `ms` from now, as a desk confirming its order does, and the
    // lock let go.
    void commitIn(int ms);
    void release();

private:
    QProcess m_process;
};

}
