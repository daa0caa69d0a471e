// Builds a sample database: clients, products, and orders of about five lines each.
// usage: vq_generate <file> <orders> [clients] [products] [--open-last N] [--busy-day N]
// Orders are open, released or of unknown state at random; with --open-last the database is a
// shop's years of history, every order released but the last N. With --busy-day the last N
// orders are all of one day, the day after the others.
#include "data/base.h"
#include "platform/db/SqliteDriver.h"
#include "platform/db/SqliteFunctions.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Covers sqlite3_step as well as the other calls, since SQLITE_DONE and SQLITE_ROW pass too. A
// failure after BEGIN exits before the COMMIT, so none of the rows inserted so far remain.
void check(int rc, sqlite3* h)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
        std::exit(1);
    }
}

sqlite3_stmt* prepare(sqlite3* h, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(h, sql, -1, &s, nullptr), h);
    return s;
}

// The reset readies the statement for the next row but keeps its bindings, so a loop must bind
// every parameter anew or the previous row's value goes in again.
void run(sqlite3* h, sqlite3_stmt* s)
{
    check(sqlite3_step(s), h);
    sqlite3_reset(s);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // -1 means the option was not given; 0 is a value of its own, which leaves every order
    // released.
    int openLast = -1;
    if (const int at = int(args.indexOf("--open-last")); at >= 0 && at + 1 < args.size()) {
        openLast = args[at + 1].toInt();
        // The option goes together with its number, so that the positions read below are the same
        // wherever it stood.
        args.remove(at, 2);
    }
    int busyDay = 0;
    if (const int at = int(args.indexOf("--busy-day")); at >= 0 && at + 1 < args.size()) {
        busyDay = args[at + 1].toInt();
        args.remove(at, 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s <file> <orders> [clients] [products] [--open-last N] [--busy-day N]\n", argv[0]);
        return 2;
    }
    const QString path = args[0];
    const int orders = args[1].toInt();
    // One client per ten orders, but at least 10: 5,000 orders give 500 clients, 50 orders give
    // 10.
    const int clients = args.size() > 2 ? args[2].toInt() : std::max(10, orders / 10);
    const int products = args.size() > 3 ? args[3].toInt() : 1000;
    QFile::remove(path);
    // The program's own driver creates the schema; its connection is dropped at once, and the rows
    // go in through the plain SQLite handle below.
    db::openSqlite({path, 5000, TDados::schema(), TDados::schemaVersion(), TDados::schemaUpgrades()}).reset();

    sqlite3* h = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &h), h);
    db::addSqliteFunctions(h); // the schema's folded names are indexed through them
    // One transaction holds all the inserts; without it each row would be a commit of its own.
    check(sqlite3_exec(h, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), h);
    // The fixed seed makes equal arguments give equal rows. A draw added or moved below changes
    // the values drawn after it.
    QRandomGenerator random(42);
    static const char* first[] = {"Ana", "Bruno", "Carla", "Diego", "Elisa", "Fábio", "Gisele", "Hugo", "Iara", "João"};
    static const char* last[] = {"Silva", "Souza", "Oliveira", "Santos", "Pereira", "Lima", "Costa", "Ribeiro"};

    sqlite3_stmt* c = prepare(h, "INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= clients; ++i) {
        // The names repeat after 80 clients, and the number keeps them distinct: client 23 is
        // first[3] and last[2], "Diego Oliveira 23".
        QByteArray nome = QString("%1 %2 %3").arg(first[i % 10], last[(i / 10) % 8]).arg(i).toUtf8();
        QByteArray endereco = QString("Rua das Flores, %1").arg(i).toUtf8();
        QByteArray telefone = QString("%1").arg(random.bounded(20000000, 99999999)).toUtf8();
        sqlite3_bind_int(c, 1, i);
        sqlite3_bind_text(c, 2, nome.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 3, endereco.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(c, 4, telefone.constData(), -1, SQLITE_TRANSIENT);
        run(h, c);
    }
    sqlite3_stmt* p = prepare(h, "INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (?, ?, ?)");
    for (int i = 1; i <= products; ++i) {
        QByteArray d = QString("Produto %1").arg(i).toUtf8();
        sqlite3_bind_int(p, 1, i);
        sqlite3_bind_text(p, 2, d.constData(), -1, SQLITE_TRANSIENT);
        // From 1.00 to 50.99, in whole cents.
        sqlite3_bind_double(p, 3, 1 + random.bounded(5000) / 100.0);
        run(h, p);
    }
    sqlite3_stmt* o = prepare(h, "INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor, Situacao) VALUES (?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* l = prepare(h, "INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (?, ?, ?, ?)");
    const QDate start(2016, 1, 1);
    for (int i = 1; i <= orders; ++i) {
        // Spreads the orders evenly over 3,650 days: of 1,000, order 500 falls on day 1825. Day
        // 3651 is past any the division gives, so the busy day holds no other orders. The product
        // needs 64 bits, as it passes an int's range beyond some 588,000 orders.
        const qint64 day = i > orders - busyDay ? 3651 : qint64(i) * 3650 / std::max(1, orders);
        QByteArray data = start.addDays(day).toString(Qt::ISODate).toUtf8();
        QByteArray hora = QTime(8, 0).addSecs(int(random.bounded(36000))).toString(Qt::ISODate).toUtf8();
        // Three to seven lines, five on average.
        int lines = 3 + int(random.bounded(5));
        double total = 0;
        for (int k = 0; k < lines; ++k) {
            // The line's price is drawn by itself and does not match the product's Preco_Unit.
            double preco = 1 + random.bounded(5000) / 100.0;
            int q = 1 + int(random.bounded(9));
            total += preco * q;
            sqlite3_bind_int(l, 1, i);
            sqlite3_bind_int(l, 2, 1 + int(random.bounded(products)));
            sqlite3_bind_int(l, 3, q);
            sqlite3_bind_double(l, 4, preco);
            // The lines go in ahead of their order, whose total is known only after the last of
            // them.
            run(h, l);
        }
        sqlite3_bind_int(o, 1, i);
        sqlite3_bind_text(o, 2, data.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(o, 3, hora.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(o, 4, 1 + int(random.bounded(clients)));
        sqlite3_bind_double(o, 5, total);
        // With 1,000 orders and --open-last 20, orders 1 to 980 get 1; of the other 20 about a
        // quarter get NULL and the rest 0. Without the option about a quarter get NULL and the
        // rest 0 or 1 at random.
        if (openLast >= 0 && i <= orders - openLast)
            sqlite3_bind_int(o, 6, 1);
        else if (random.bounded(4) == 0)
            sqlite3_bind_null(o, 6);
        else
            sqlite3_bind_int(o, 6, openLast >= 0 ? 0 : random.bounded(2));
        run(h, o);
    }
    // Codes run from 1 without gaps, so each count is also the last code used in its table.
    QByteArray counters = QString("INSERT INTO informativo (Cliente, Produto, Pedido) VALUES (%1, %2, %3)")
                              .arg(clients).arg(products).arg(orders).toUtf8();
    check(sqlite3_exec(h, counters.constData(), nullptr, nullptr, nullptr), h);
    // The order matters: the journal mode cannot change to WAL inside a transaction, and ANALYZE
    // must see all the rows for its statistics.
    check(sqlite3_exec(h, "COMMIT; PRAGMA journal_mode=WAL; ANALYZE", nullptr, nullptr, nullptr), h);
    // sqlite3_close refuses to close a connection that still has statements.
    for (sqlite3_stmt* s : {c, p, o, l})
        sqlite3_finalize(s);
    sqlite3_close(h);
    std::printf("%s: %d orders, %d clients, %d products\n", qPrintable(path), orders, clients, products);
    return 0;
}
