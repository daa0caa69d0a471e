// The export of a period as CSV files, read back by a real CSV reader (Python's csv module):
// row for row equal to what the test itself expects, texts that a spreadsheet would run as
// formulas written safe, quotes, separators and line breaks in names; files written whole,
// for their owner only, never over others without a yes; and the command line.
#include "closing/Exportacao.h"
#include "tests/closing/Fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace vqtest;

namespace {

// Each file as Python's csv module reads it, a list of rows of texts.
const char* const reader = R"(
import csv, json, sys
out = {}
for name in ("pedidos", "itens", "clientes"):
    raw = open(sys.argv[1] + "/" + name + ".csv", "rb").read()
    assert raw.startswith(b"\xef\xbb\xbf"), name + ": no byte-order mark"
    assert b"\n" not in raw.replace(b"\r\n", b"") or b'"' in raw, name + ": a bare line feed"
    with open(sys.argv[1] + "/" + name + ".csv", newline="", encoding="utf-8-sig") as f:
        out[name] = list(csv.reader(f, delimiter=sys.argv[2], strict=True))
print(json.dumps(out))
)";

QJsonObject readBack(const QString& folder, char separator = ';')
{
    QProcess p;
    p.start("python3", {"-c", reader, folder, QString(QChar(separator))});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QList<QStringList> rows(const QJsonObject& files, const char* name)
{
    QList<QStringList> out;
    for (const QJsonValue& row : files.value(QLatin1String(name)).toArray()) {
        QStringList r;
        for (const QJsonValue& v : row.toArray())
            r << v.toString();
        out << r;
    }
    return out;
}

QString money(double v) { return QString::number(v, 'f', 2).replace('.', ','); }

// The clients' texts a spreadsheet would misread, and those it must not.
void awkwardClients(db::Connection& c)
{
    c.exec("UPDATE clientes SET Nome = 'Ana \"Aninha\" Souza; filha', Endereco = 'Rua das Flores, 120\nfundos', "
           "Telefone = '+55 11 5555-0101' WHERE Codigo = 1");
    c.exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (2, '=HYPERLINK(\"http://x\")', '@SUM(A1)', '-1'), "
           "(3, 'Sem pedido', 'x', 'y')");
    c.exec("UPDATE pedidos SET Cliente = 2 WHERE Numero = 102");
}

}

class TstExportacao : public QObject {
    Q_OBJECT
private slots:
    void roundTrip()
    {
        Shop shop;
        db::Connection& c = shop.dados->BancodeDados->connection();
        insertFixture(c);
        awkwardClients(c);
        QTemporaryDir dir;
        Exportacao e;
        e.pasta = dir.path();
        e.de = fixtureDay;
        e.ate = fixtureDay;
        e.formato = {';', ','};
        const Exportados feito = exportar(c, e);
        const QJsonObject files = readBack(dir.path());
        QVERIFY(!files.isEmpty());

        // The expected rows, from the fixture.
        QList<QStringList> pedidos{{"Numero", "Data", "Hora", "Cliente", "Nome", "Valor", "Situacao"}};
        QList<QStringList> itens{{"Pedido", "Produto", "Descricao", "Quantidade", "Preco_Unit", "Total"}};
        const std::map<int, QString> descricoes{{1, "Pão francês"}, {2, "Queijo minas"}, {3, "Café \"torrado\"; 500g"}};
        for (const FixtureOrder& o : fixtureOrders()) {
            if (o.data != fixtureDay)
                continue;
            const bool two = o.numero == 102;
            pedidos << QStringList{QString::number(o.numero), o.data.toString(Qt::ISODate), o.hora ? o.hora->toString("HH:mm:ss") : "",
                                   two ? "2" : "1", two ? "'=HYPERLINK(\"http://x\")" : "Ana \"Aninha\" Souza; filha",
                                   o.semValor ? "" : money(o.valor()), o.situacao.value_or(false) ? "LIBERADO" : "em ABERTO"};
            for (const FixtureLine& l : o.linhas)
                itens << QStringList{QString::number(o.numero), QString::number(l.produto),
                                     descricoes.count(l.produto) ? descricoes.at(l.produto) : "",
                                     l.quantidade ? QString::number(*l.quantidade) : "", money(l.preco),
                                     money(l.quantidade.value_or(0) * l.preco)};
        }
        QList<QStringList> sorted = rows(files, "pedidos");
        std::sort(sorted.begin() + 1, sorted.end(), [](const auto& a, const auto& b) { return a[0].toInt() < b[0].toInt(); });
        QCOMPARE(sorted, pedidos);
        QList<QStringList> lines = rows(files, "itens");
        std::stable_sort(lines.begin() + 1, lines.end(), [](const auto& a, const auto& b) { return a[0].toInt() < b[0].toInt(); });
        QCOMPARE(lines, itens);
        // Only the clients the period's orders name; the formula-like texts behind a quote.
        QCOMPARE(rows(files, "clientes"),
                 (QList<QStringList>{{"Codigo", "Nome", "Endereco", "Telefone"},
                                     {"1", "Ana \"Aninha\" Souza; filha", "Rua das Flores, 120\nfundos", "'+55 11 5555-0101"},
                                     {"2", "'=HYPERLINK(\"http://x\")", "'@SUM(A1)", "'-1"}}));
        QCOMPARE(feito.pedidos, qint64(pedidos.size() - 1));
        QCOMPARE(feito.linhas, qint64(itens.size() - 1));
        QCOMPARE(feito.clientes, qint64(2));

        for (const QString& f : arquivosExportados(dir.path()))
            QCOMPARE(QFile::permissions(f), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3); // no temporary file left
    }

    // Under a locale writing decimals with a point the separator is the comma.
    void pointDecimals()
    {
        Shop shop;
        db::Connection& c = shop.dados->BancodeDados->connection();
        insertFixture(c);
        QTemporaryDir dir;
        Exportacao e;
        e.pasta = dir.path();
        e.formato = {',', '.'};
        exportar(c, e);
        const QList<QStringList> itens = rows(readBack(dir.path(), ','), "itens");
        QCOMPARE(itens.size(), 1 + 11); // every line of every day, without dates
        QVERIFY(itens.contains(QStringList{"101", "1", "Pão francês", "10", "0.75", "7.50"}));
        QVERIFY(itens.contains(QStringList{"101", "3", "Café \"torrado\"; 500g", "2", "18.50", "37.00"}) == false);
        QVERIFY(itens.contains(QStringList{"102", "3", "Café \"torrado\"; 500g", "2", "18.50", "37.00"}));
    }

    // Files already there are left as they are without a yes; with it they are replaced whole.
    void existingFiles()
    {
        Shop shop;
        db::Connection& c = shop.dados->BancodeDados->connection();
        insertFixture(c);
        QTemporaryDir dir;
        QFile old(dir.filePath("itens.csv"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("planilha do contador\n");
        old.close();
        Exportacao e;
        e.pasta = dir.path();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, exportar(c, e));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("planilha do contador\n"));
        old.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"itens.csv"});
        e.substituir = true;
        exportar(c, e);
        QCOMPARE(rows(readBack(dir.path()), "itens").size(), 12);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, exportar(c, Exportacao{dir.filePath("nenhuma"), {}, {}, false, {}, {}}));
    }

    // The command line: a progress line, a refusal over files already there unless --substituir,
    // bad dates told apart.
    void commandLine()
    {
        if (onPostgres())
            QSKIP("the command reads the alias file's database; its SQLite run covers it");
        Shop shop;
        insertFixture(shop.dados->BancodeDados->connection());
        shop.dados->BancodeDados->setConnected(false);
        QTemporaryDir dir;
        const auto run = [&](const QStringList& args, QString* out = nullptr) {
            QProcess p;
            p.start(VQ_PROGRAM, QStringList{"--export", dir.path()} + args);
            p.waitForFinished(30000);
            if (out)
                *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitCode();
        };
        QString text;
        QCOMPARE(run({"--de", "2024-05-17", "--ate", "2024-05-17"}, &text), 0);
        QVERIFY2(text.contains("Exportando: 100%") && text.contains("Exportados 7 pedidos, 9 linhas e 1 clientes"), qPrintable(text));
        QCOMPARE(run({}, &text), 1);
        QVERIFY2(text.contains("--substituir"), qPrintable(text));
        QCOMPARE(rows(readBack(dir.path()), "pedidos").size(), 8); // still the day's
        QCOMPARE(run({"--substituir"}), 0);
        QCOMPARE(rows(readBack(dir.path()), "pedidos").size(), 10);
        QCOMPARE(run({"--de", "17/05/2024"}, &text), 2);
        QVERIFY2(text.contains("não é uma data AAAA-MM-DD"), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TstExportacao)
#include "tst_exportacao.moc"
