#pragma once
// An order of the benchmarks' steps (bench/OrderSteps.h) as the limit takes it on the engine.
#include "bench/OrderSteps.h"
#include "bench/Raw.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace bench {

// The limit of an order on the engine: the statements it needs and the same two durable commits
// (the number drawn and stored at once, then the order's transaction): the client looked up for
// its name, the order stored, each line's price read and the line stored, the total stored.
struct RawOrderLimit {
    RawDb db;
    sqlite3_stmt* draw = db.prepare("UPDATE informativo SET Pedido = coalesce(Pedido, 0) + 1 "
                                    "WHERE rid = (SELECT min(rid) FROM informativo) RETURNING Pedido");
    sqlite3_stmt* client = db.prepare("SELECT Nome, Endereco, Telefone FROM clientes WHERE Codigo = ? LIMIT 1");
    sqlite3_stmt* product = db.prepare("SELECT Descricao, Preco_Unit FROM produtos WHERE Codigo = ? LIMIT 1");
    sqlite3_stmt* order = db.prepare("INSERT INTO pedidos (Numero, Data, Hora, Cliente) VALUES (?, ?, ?, ?)");
    sqlite3_stmt* line = db.prepare("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (?, ?, ?, ?)");
    sqlite3_stmt* total = db.prepare("UPDATE pedidos SET Valor = ? WHERE rid = ?");
    qint64 sink = 0;

    explicit RawOrderLimit(const QString& path) : db(path, false) { db.exec("PRAGMA synchronous=FULL"); }
    ~RawOrderLimit()
    {
        for (sqlite3_stmt* s : {draw, client, product, order, line, total})
            sqlite3_finalize(s);
    }
    void takeOrder(int cliente)
    {
        sqlite3_step(draw);
        const int numero = sqlite3_column_int(draw, 0);
        sqlite3_reset(draw);
        db.exec("BEGIN IMMEDIATE");
        sqlite3_bind_int(client, 1, cliente);
        while (sqlite3_step(client) == SQLITE_ROW)
            sink += readColumns(client);
        sqlite3_reset(client);
        const QByteArray d = QDate::currentDate().toString(Qt::ISODate).toUtf8();
        const QByteArray t = QTime::currentTime().toString(Qt::ISODate).toUtf8();
        sqlite3_bind_int(order, 1, numero);
        sqlite3_bind_text(order, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(order, 3, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(order, 4, cliente);
        sqlite3_step(order);
        sqlite3_reset(order);
        const sqlite3_int64 rid = sqlite3_last_insert_rowid(db.h);
        double sum = 0;
        for (int l = 1; l <= orderLines; ++l) {
            double price = 0;
            sqlite3_bind_int(product, 1, l);
            if (sqlite3_step(product) == SQLITE_ROW) {
                sink += readColumns(product);
                price = sqlite3_column_double(product, 1);
            }
            sqlite3_reset(product);
            sum += l * price;
            sqlite3_bind_int(line, 1, numero);
            sqlite3_bind_int(line, 2, l);
            sqlite3_bind_int(line, 3, l);
            sqlite3_bind_double(line, 4, price);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
        sqlite3_bind_double(total, 1, sum);
        sqlite3_bind_int64(total, 2, rid);
        sqlite3_step(total);
        sqlite3_reset(total);
        db.exec("COMMIT");
    }
};

}
