// The order's stored total is, to the last bit, the sum the design makes at every line stored:
// from 0, each line's quantity at its product's current price, in the lines' order, on orders
// of 1, 5 and 50 lines whose prices do not add exactly in binary, with lines edited, deleted
// and given up and prices changed between lines.
#include "data/base.h"
#include "tests/support/Shop.h"

#include <QtTest>
#include <memory>

using namespace db;

namespace {

// The prices of products 1 to 6: none of them is a binary fraction.
const QList<double> prices{0.1, 0.7, 19.99, 33.33, 0.3, 1.1};

struct Order : vqtest::Shop {
    int numero = 0;
    int lines = 0;

    Order()
    {
        for (int p = 0; p < prices.size(); ++p) {
            dados->tbProdutos->Append();
            dados->tbProdutosCodigo->setAsInteger(p + 1);
            dados->tbProdutosDescricao->setAsString(QStringLiteral("Produto %1").arg(p + 1));
            dados->tbProdutosPreco_Unit->setAsFloat(prices[p]);
            dados->tbProdutos->Post();
        }
    }

    // "Novo Pedido" and leaving the header.
    void begin()
    {
        numero = dados->nextCode(dados->tbInformativoPedido);
        dados->BancodeDados->StartTransaction();
        dados->tbPedidos->Append();
        dados->tbPedidosNumero->setAsInteger(numero);
        dados->tbPedidosCliente->setAsInteger(1);
        dados->tbPedidos->Edit();
        dados->tbPedidos->Post();
    }
    // The next line of the order's pattern: products in turn, quantities 1 to 7, one line in
    // eleven without a quantity.
    void typeLine()
    {
        const int l = lines++;
        dados->tbItens->Append();
        dados->tbItensProduto->setAsInteger(l % int(prices.size()) + 1);
        dados->tbItensQuantidade->setValue(l % 11 == 10 ? QVariant() : QVariant(l % 7 + 1));
    }
    void line()
    {
        typeLine();
        dados->tbItens->Post();
    }

    QVariant one(const QString& sql, const QVariantList& params = {})
    {
        return dados->BancodeDados->connection().readValue(sql, ColumnType::Money, params);
    }
    double stored() { return one(QStringLiteral("SELECT Valor FROM pedidos WHERE Numero = ?"), {numero}).toDouble(); }

    // The design's sum, read from the stored lines and products apart from the data module.
    double designTotal(bool reversed = false)
    {
        Connection& c = dados->BancodeDados->connection();
        auto read = c.prepare(QStringLiteral("SELECT Quantidade, Produto FROM itens WHERE Numero = ? ORDER BY Numero, rid"));
        read->bind(0, numero);
        QList<double> totals;
        QList<QVariant> products;
        while (read->step()) {
            totals << read->value(0, ColumnType::Integer).toInt();
            products << read->value(1, ColumnType::Integer);
        }
        read->reset();
        for (int i = 0; i < totals.size(); ++i) {
            const QVariant price = products[i].isValid()
                ? c.readValue(QStringLiteral("SELECT Preco_Unit FROM produtos WHERE Codigo = ? ORDER BY Codigo, rid LIMIT 1"),
                              ColumnType::Money, {products[i]})
                : QVariant();
            totals[i] = int(totals[i]) * price.toDouble();
        }
        if (reversed)
            std::reverse(totals.begin(), totals.end());
        double sum = 0;
        for (double t : totals)
            sum += t;
        return sum;
    }
    // The same sum as the design's handler makes it, walking the item table's own fields.
    double walkedTotal()
    {
        double sum = 0;
        dados->tbItens->First();
        while (!dados->tbItens->Eof()) {
            sum += dados->tbItensTotal->AsFloat();
            dados->tbItens->Next();
        }
        return sum;
    }
};

QByteArray bits(double v) { return QByteArray::number(v, 'g', 17); }

// After a line is stored: the total is the design's, and the lines stand where its walk leaves them.
void checkStored(Order& o, const char* when)
{
    const int count = o.one(QStringLiteral("SELECT COUNT(*) FROM itens WHERE Numero = ?"), {o.numero}).toInt();
    QVERIFY2(o.dados->tbItens->Eof(), when);
    QCOMPARE(o.dados->tbItens->Bof(), count <= 1);
    QCOMPARE(o.dados->tbItens->RecNo(), count - 1);
    const QVariant lastProduct = o.dados->BancodeDados->connection().readValue(
        QStringLiteral("SELECT Produto FROM itens WHERE Numero = ? ORDER BY Numero, rid DESC LIMIT 1"), ColumnType::Integer,
        {o.numero});
    QCOMPARE(o.dados->tbItensProduto->AsInteger(), lastProduct.toInt());
    const double price = o.one(QStringLiteral("SELECT Preco_Unit FROM produtos WHERE Codigo = ?"), {lastProduct}).toDouble();
    QCOMPARE(bits(o.dados->tbItensTotal->AsFloat()), bits(o.dados->tbItensQuantidade->AsInteger() * price));
    const double stored = o.stored(), design = o.designTotal();
    QVERIFY2(bits(stored) == bits(design), qPrintable(QString("%1: stored %2, the design's %3").arg(when, bits(stored), bits(design))));
    QCOMPARE(bits(o.dados->tbPedidosValor->AsFloat()), bits(stored));
}

}

class TstOrderTotal : public QObject {
    Q_OBJECT
private slots:
    void storedTotalIsTheDesignsSum_data();
    void storedTotalIsTheDesignsSum();
};

void TstOrderTotal::storedTotalIsTheDesignsSum_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("events"); // made after half of the lines, each followed by a line
    QTest::newRow("1 line") << 1 << QStringList{};
    QTest::newRow("5 lines") << 5 << QStringList{};
    QTest::newRow("50 lines") << 50 << QStringList{};
    QTest::newRow("5 lines, one edited") << 5 << QStringList{"edit"};
    QTest::newRow("5 lines, one deleted") << 5 << QStringList{"delete"};
    QTest::newRow("5 lines, a price changed") << 5 << QStringList{"price"};
    QTest::newRow("5 lines, a price being changed") << 5 << QStringList{"pending price"};
    QTest::newRow("5 lines, one given up") << 5 << QStringList{"cancel"};
    QTest::newRow("50 lines, all of it") << 50 << QStringList{"edit", "price", "delete", "cancel", "pending price", "edit"};
}

void TstOrderTotal::storedTotalIsTheDesignsSum()
{
    QFETCH(int, lines);
    QFETCH(QStringList, events);
    Order o;
    auto* d = o.dados.get();
    o.begin();
    for (int l = 0; l < lines; ++l) {
        if (l == lines / 2) {
            for (const QString& e : events) {
                if (e == "edit") { // the second line's quantity changed
                    d->tbItens->First();
                    d->tbItens->Next();
                    d->tbItens->Edit();
                    d->tbItensQuantidade->setAsInteger(9);
                    d->tbItens->Post();
                    checkStored(o, "a line edited");
                } else if (e == "delete") { // no new total until a line is stored
                    const double before = o.stored();
                    d->tbItens->First();
                    d->tbItens->Delete();
                    QCOMPARE(bits(o.stored()), bits(before));
                } else if (e == "price") {
                    d->tbProdutos->FindKey({1});
                    d->tbProdutos->Edit();
                    d->tbProdutosPreco_Unit->setAsFloat(0.7);
                    d->tbProdutos->Post();
                } else if (e == "pending price") { // still being edited when the line is stored
                    o.typeLine();
                    d->tbProdutos->FindKey({1});
                    d->tbProdutos->Edit();
                    d->tbProdutosPreco_Unit->setAsFloat(19.99);
                    d->tbItens->Post();
                    QCOMPARE(d->tbProdutos->State(), TDataSetState::dsBrowse);
                    checkStored(o, "a price being changed");
                    continue;
                } else if (e == "cancel") {
                    o.typeLine();
                    d->tbItens->Cancel();
                    --o.lines;
                }
                o.line();
                checkStored(o, qPrintable(e));
            }
        }
        o.line();
        checkStored(o, "a line stored");
    }
    const double before = o.stored();
    o.confirm();
    checkStored(o, "confirmed");
    QCOMPARE(bits(o.stored()), bits(before)); // nothing changed since the last line
    QCOMPARE(bits(o.walkedTotal()), bits(o.stored()));
    if (lines == 50) // the fixture tells a sum made in another order from this one
        QVERIFY(bits(o.designTotal(true)) != bits(o.designTotal()));
}

QTEST_GUILESS_MAIN(TstOrderTotal)
#include "tst_order_total.moc"
