#include "registers/Exclusao.h"

#include "data/base.h"
#include "platform/db/Errors.h"
#include "platform/db/OwnTransaction.h"

namespace {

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
    db::OwnTransaction transaction(Dados->BancodeDados);
    // The use is looked at under the lock the delete takes, and with the using table held:
    // an order another desk confirms meanwhile is either seen or made to wait.
    Dados->BancodeDados->beforeWrite();
    Dados->BancodeDados->connection().lockTable(uso.table);
    if (emUso(uso))
        throw db::EDatabaseError(recusa);
    cadastro->Delete();
    transaction.commit();
}
