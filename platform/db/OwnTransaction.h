#pragma once
#include "platform/db/Database.h"

namespace db {

// A transaction of one command's own, rolled back unless it reached its commit: a command that
// failed half way (a lock, a full disk) leaves nothing pending that a later commit could store,
// and the error that stopped it is the one the operator is shown.
class OwnTransaction {
public:
    explicit OwnTransaction(TDatabase* database) : m_database(database) { m_database->StartTransaction(); }
    ~OwnTransaction()
    {
        if (m_committed || !m_database->InTransaction())
            return;
        try {
            m_database->Rollback();
        } catch (...) {
        }
    }
    OwnTransaction(const OwnTransaction&) = delete;
    OwnTransaction& operator=(const OwnTransaction&) = delete;
    void commit()
    {
        m_database->Commit();
        m_committed = true;
    }

private:
    TDatabase* m_database;
    bool m_committed = false;
};

}
