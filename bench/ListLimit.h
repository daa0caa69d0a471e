#pragma once
// The main window's order list as the limit reads it: the list's own statements, the same rows
// with the client's name joined in, and the raw engine reading them.
#include "bench/Raw.h"

#include <QByteArray>
#include <QString>

namespace bench {

const char* const allOrders = "Select * From Pedidos";
const char* const openOrders = "Select * From Pedidos\nWHERE Situacao=False or Situacao Is Null";
const char* const dayOrders = "Select * From Pedidos\nWHERE Data=:DataPedido";

// The same rows with the name in one statement: what a program written for this screen alone
// would run.
#define VQ_NAMED "SELECT p.*, (SELECT c.Nome FROM clientes c WHERE c.Codigo = p.Cliente ORDER BY c.Codigo, c.rid LIMIT 1) FROM pedidos p"
const char* const allNamed = VQ_NAMED;
const char* const openNamed = VQ_NAMED " WHERE p.Situacao=False or p.Situacao Is Null";
const char* const dayNamed = VQ_NAMED " WHERE p.Data=?";
#undef VQ_NAMED

// The raw engine reading the same rows: every column by its type, the client's name, the state.
// `joined`: the name comes as the statement's last column; otherwise it is looked up row by row,
// as the layer's own steps do.
struct RawList {
    RawDb db;
    RawNames names{db};
    sqlite3_stmt* s;
    bool joined;
    RawList(const QString& path, const char* sql, bool withName = false) : db(path), s(db.prepare(sql)), joined(withName)
    {
        db.readerCache();
    }
    ~RawList() { sqlite3_finalize(s); }
    qint64 read(int limit, const QByteArray& day = {})
    {
        qint64 sum = 0;
        if (!day.isEmpty())
            sqlite3_bind_text(s, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        for (int n = 0; (limit < 0 || n < limit) && sqlite3_step(s) == SQLITE_ROW; ++n) {
            sum += readColumns(s); // rid, Numero, Data, Hora, Cliente, Valor, Situacao[, Nome]
            if (joined)
                sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 7)), sqlite3_column_bytes(s, 7))
                           .left(20)
                           .size();
            else
                sum += names.of(sqlite3_column_int64(s, 4));
            sum += sqlite3_column_int(s, 6) ? 8 : 9;
        }
        sqlite3_reset(s);
        return sum;
    }
};

}
