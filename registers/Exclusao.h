#pragma once
#include <QString>

namespace db {
class TTable;
}

// Where a register's code is still named: rows of `table` whose `column` holds `codigo`.
struct UsoDoCodigo {
    QString table;
    QString column;
    int codigo;
};

// Deletes the current row of a register inside a transaction of its own. While any row still
// names its code the deletion is refused with `recusa`, so that no order loses its client or
// an item line its product; a deletion that fails leaves nothing pending.
void excluirCadastro(db::TTable* cadastro, const UsoDoCodigo& uso, const QString& recusa);
