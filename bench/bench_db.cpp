// The database layer against the raw SQLite C API doing the same reads and writes, in one run.
// usage: vq_bench_db <database of 1,000,000 orders> <database of 1,000 orders>
#include "bench/Alias.h"
#include "bench/Args.h"
#include "bench/Measure.h"
#include "data/base.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {


db::TQuery* listQuery(TDados& dados)
{
    auto* q = new db::TQuery(&dados, "QueryPedidos");
    q->DatabaseName = "BDVorquell";
    new db::TIntegerField(q, "Numero");
    new db::TDateField(q, "Data");
    new db::TTimeField(q, "Hora");
    new db::TIntegerField(q, "Cliente");
    new db::TCurrencyField(q, "Valor");
    new db::TBooleanField(q, "Situacao");
    auto* nome = new db::TStringField(q, "Nome", 20);
    nome->FieldKind = db::TFieldKind::fkLookup;
    nome->LookupDataSet = dados.tbClientes;
    nome->LookupKeyFields = "Codigo";
    nome->KeyFields = "Cliente";
    nome->LookupResultField = "Nome";
    q->SQL.Add("Select * From Pedidos");
    return q;
}

// The raw engine reading the list: every column of each row and the client's name.
struct RawList {
    sqlite3* h = nullptr;
    sqlite3_stmt* name = nullptr;
    explicit RawList(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(h, "SELECT Nome FROM clientes WHERE Codigo = ? ORDER BY Codigo, rid LIMIT 1", -1, &name, nullptr);
    }
    ~RawList()
    {
        sqlite3_finalize(name);
        sqlite3_close(h);
    }
    qint64 read(int limit)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "Select * From Pedidos", -1, &s, nullptr);
        qint64 sum = 0;
        for (int n = 0; (limit < 0 || n < limit) && sqlite3_step(s) == SQLITE_ROW; ++n) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                sum += sqlite3_column_bytes(s, c) + sqlite3_column_int(s, c);
            sqlite3_bind_int(name, 1, sqlite3_column_int(s, 4));
            if (sqlite3_step(name) == SQLITE_ROW)
                sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(name, 0))).left(20).size();
            sqlite3_reset(name);
        }
        sqlite3_finalize(s);
        return sum;
    }
};

qint64 readList(db::TQuery* q, int limit)
{
    q->Close();
    q->Open();
    qint64 sum = 0;
    db::TField* nome = q->FieldByName("Nome");
    for (int n = 0; (limit < 0 || n < limit) && !q->Eof(); ++n) {
        sum += nome->AsString().size() + q->Fields()[0]->AsInteger();
        q->Next();
    }
    return sum;
}

void benchList(const QString& big, const QString& small, QTemporaryDir& dir)
{
    double first30[2] = {};
    for (int pass = 0; pass < 2; ++pass) {
        const QString path = pass == 0 ? big : small;
        bench::useDatabase(dir, path);
        TDados dados;
        db::TQuery* q = listQuery(dados);
        RawList raw(path);
        double layer30 = bench::median(40, [&] { readList(q, 30); });
        double raw30 = bench::median(40, [&] { raw.read(30); });
        first30[pass] = layer30;
        bench::report(pass == 0 ? "(b) open the list, first 30 rows, 1,000,000 orders" : "(b) open the list, first 30 rows, 1,000 orders",
                      layer30, raw30, 2.0);
        if (pass == 0) {
            double all = bench::median(3, [&] { readList(q, -1); });
            double rawAll = bench::median(3, [&] { raw.read(-1); });
            bench::report("(a) read every row of the list with its client name, 1,000,000 orders", all, rawAll, 2.0);
        }
    }
    bench::report("(b) first 30 rows at 1,000,000 against 1,000 orders", first30[0], first30[1], 1.5);
}

void benchOrder(const QString& small, QTemporaryDir& dir)
{
    QString copy = dir.filePath("order.sqlite");
    QFile::remove(copy);
    QFile::copy(small, copy);
    bench::useDatabase(dir, copy);
    TDados dados;
    Dados = &dados;
    const int orders = 100;
    double layer = bench::total([&] {
        for (int i = 0; i < orders; ++i) {
            int numero = dados.nextCode(dados.tbInformativoPedido);
            dados.BancodeDados->StartTransaction();
            dados.tbPedidos->Append();
            dados.tbPedidosNumero->setAsInteger(numero);
            dados.tbPedidosData->setAsDate(QDate::currentDate());
            dados.tbPedidosHora->setAsTime(QTime::currentTime());
            dados.tbPedidosCliente->setAsInteger(1 + i % 100);
            dados.tbPedidos->Post();
            for (int l = 1; l <= 5; ++l) {
                dados.tbItens->Append();
                dados.tbItensProduto->setAsInteger(l);
                dados.tbItensQuantidade->setAsInteger(l);
                dados.tbItens->Post();
            }
            dados.BancodeDados->Commit();
        }
    });
    sqlite3* h = nullptr;
    sqlite3_open(QFile::encodeName(copy).constData(), &h);
    sqlite3_exec(h, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    auto prep = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
        return s;
    };
    sqlite3_stmt* counter = prep("UPDATE informativo SET Pedido = Pedido + 1");
    sqlite3_stmt* readCounter = prep("SELECT Pedido FROM informativo");
    sqlite3_stmt* order = prep("INSERT INTO pedidos (Numero, Data, Hora, Cliente) VALUES (?, ?, ?, ?)");
    sqlite3_stmt* line = prep("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (?, ?, ?, (SELECT Preco_Unit FROM produtos WHERE Codigo = ?))");
    sqlite3_stmt* sum = prep("SELECT i.Quantidade, p.Preco_Unit FROM itens i LEFT JOIN produtos p ON p.Codigo = i.Produto WHERE i.Numero = ? ORDER BY i.rid");
    sqlite3_stmt* total = prep("UPDATE pedidos SET Valor = ? WHERE Numero = ?");
    double raw = bench::total([&] {
        for (int i = 0; i < orders; ++i) {
            sqlite3_step(counter);
            sqlite3_reset(counter);
            sqlite3_step(readCounter);
            int numero = sqlite3_column_int(readCounter, 0);
            sqlite3_reset(readCounter);
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            QByteArray d = QDate::currentDate().toString(Qt::ISODate).toUtf8();
            QByteArray t = QTime::currentTime().toString(Qt::ISODate).toUtf8();
            sqlite3_bind_int(order, 1, numero + 100000);
            sqlite3_bind_text(order, 2, d.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(order, 3, t.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(order, 4, 1 + i % 100);
            sqlite3_step(order);
            sqlite3_reset(order);
            for (int l = 1; l <= 5; ++l) {
                sqlite3_bind_int(line, 1, numero + 100000);
                sqlite3_bind_int(line, 2, l);
                sqlite3_bind_int(line, 3, l);
                sqlite3_bind_int(line, 4, l);
                sqlite3_step(line);
                sqlite3_reset(line);
                double s = 0;
                sqlite3_bind_int(sum, 1, numero + 100000);
                while (sqlite3_step(sum) == SQLITE_ROW)
                    s += sqlite3_column_int(sum, 0) * sqlite3_column_double(sum, 1);
                sqlite3_reset(sum);
                sqlite3_bind_double(total, 1, s);
                sqlite3_bind_int(total, 2, numero + 100000);
                sqlite3_step(total);
                sqlite3_reset(total);
            }
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        }
    });
    for (sqlite3_stmt* s : {counter, readCounter, order, line, sum, total})
        sqlite3_finalize(s);
    sqlite3_close(h);
    Dados = nullptr;
    bench::report("(c) take an order of 5 lines (per order)", layer / orders, raw / orders, 3.0);
}

void benchNearest(const QString& big, QTemporaryDir& dir)
{
    bench::useDatabase(dir, big);
    TDados dados;
    dados.tbClientes->setIndexName("idxTelefone");
    QRandomGenerator random(7);
    const int searches = 2000;
    QStringList keys;
    for (int i = 0; i < searches; ++i)
        keys << QString::number(random.bounded(20000000, 99999999));
    double layer = bench::total([&] {
        for (const QString& k : keys)
            dados.tbClientes->FindNearest({k});
    });
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(big).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT rid, Codigo, Nome, Endereco, Telefone FROM clientes WHERE Telefone >= ? ORDER BY Telefone, rid LIMIT 1", -1, &s, nullptr);
    qint64 sink = 0;
    double raw = bench::total([&] {
        for (const QString& k : keys) {
            QByteArray u = k.toUtf8();
            sqlite3_bind_text(s, 1, u.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < 5; ++c)
                    sink += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c))).size();
            sqlite3_reset(s);
        }
    });
    sqlite3_finalize(s);
    sqlite3_close(h);
    bench::report("(d) nearest search on idxTelefone, 100,000 clients (per search)", layer / searches, raw / searches, 2.0);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::Databases databases(argc, argv);
    QTemporaryDir dir;
    const QString& big = databases.big;
    const QString& small = databases.small;
    benchList(big, small, dir);
    benchOrder(small, dir);
    benchNearest(big, dir);
    return bench::failures() ? 1 : 0;
}
