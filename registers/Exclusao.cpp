#include "registers/Exclusao.h"

#include "data/base.h"
#include "platform/db/Errors.h"

namespace {

// Rolls back a transaction that did not reach its commit; the error that stopped it is the one
// the operator is shown.
class OwnTransaction {
public:
    explicit OwnTransaction(db::TDatabase* database) : m_database(database) { m_database->StartTransaction(); }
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
    db::TDatabase* m_database;
    bool m_committed = false;
};

// The table and column names are the program's own, never the operator's.
bool emUso(const UsoDoCodigo& uso)
{
    auto s = Dados->BancodeDados->connection().prepare(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(uso.table, uso.column));
    s->bind(0, uso.codigo);
    const bool found = s->step();
    s->reset();
    return found;
}

}

void excluirCadastro(db::TTable* cadastro, const UsoDoCodigo& uso, const QString& recusa)
{
    OwnTransaction transaction(Dados->BancodeDados);
    // The use is looked at under the lock the delete takes, and with the using table held:
    // an order another desk confirms meanwhile is either seen or made to wait.
    Dados->BancodeDados->beforeWrite();
    Dados->BancodeDados->connection().lockTable(uso.table);
    if (emUso(uso))
        throw db::EDatabaseError(recusa);
    cadastro->Delete();
    transaction.commit();
}
