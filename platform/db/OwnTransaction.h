#pragma once
#include "platform/db/Database.h"
#include "platform/db/Driver.h"

namespace db {

// A transaction of one command's own, rolled back unless it reached its commit: a command that
// failed half way (a lock, a full disk) leaves nothing pending that a later commit could store,
// and the error that stopped it is the one the operator is shown. It is either the program's
// transaction on a database or the engine's own on one connection (a counter's draw, a copy, a
// schema step); a transaction the engine already undid by itself is not rolled back again.
class OwnTransaction {
public:
    explicit OwnTransaction(TDatabase* database) : m_database(database) { m_database->StartTransaction(); }
    explicit OwnTransaction(Connection& connection) : m_connection(&connection) { m_connection->begin(); }
    ~OwnTransaction()
    {
        if (m_committed)
            return;
        try {
            if (m_database && m_database->InTransaction())
                m_database->Rollback();
            else if (m_connection && m_connection->inTransaction())
                m_connection->rollback();
        } catch (...) {
        }
    }
    OwnTransaction(const OwnTransaction&) = delete;
    OwnTransaction& operator=(const OwnTransaction&) = delete;

    void commit()
    {
        if (m_database)
            m_database->Commit();
        else
            m_connection->commit();
        m_committed = true;
    }

private:
    TDatabase* m_database = nullptr;
    Connection* m_connection = nullptr;
    bool m_committed = false;
};

}
