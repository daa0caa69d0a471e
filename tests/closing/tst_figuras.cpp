// The closing figures as the engine computes them, against sums the test makes itself from the
// fixture's orders, on both engines: a day, a day without orders, a range of days.
#include "closing/Figuras.h"
#include "tests/closing/Fixture.h"

#include <QtTest>
#include <map>

using namespace vqtest;

namespace {

// The figures of the fixture's orders from `de` to `ate`, summed here.
Figuras expected(const QDate& de, const QDate& ate)
{
    Figuras f;
    f.de = de;
    f.ate = ate;
    // Ordered maps, because later steps read them in key order: products by ascending code, hours
    // from -1 upwards.
    std::map<int, Figuras::Produto> produtos;
    std::map<int, Figuras::Faixa> horas;
    std::map<QDate, Figuras::Faixa> dias;
    const std::map<int, QString> nomes{{1, "Pão francês"}, {2, "Queijo minas"}, {3, "Café \"torrado\"; 500g"}};
    for (const FixtureOrder& o : fixtureOrders()) {
        if (o.data < de || o.data > ate)
            continue;
        // Sums are kept in whole cents. An order without a stored value still counts as an order,
        // with 0 cents.
        const qint64 valor = o.semValor ? 0 : cents(o.valor());
        ++f.pedidos;
        // An order whose situation is missing counts as open, the same as one stored as false.
        if (o.situacao.value_or(false))
            ++f.liberados;
        else
            f.numerosAbertos << o.numero;
        // Each condition adds 0 or 1. An order without lines goes to semItens and never to
        // valorZero, but it still counts in comValor when its value is not zero.
        f.semItens += o.linhas.empty();
        f.valorZero += !o.linhas.empty() && valor == 0;
        f.comValor += valor != 0;
        f.total += valor;
        // Strictly greater, so of two orders with the same highest value the one that comes first
        // in the fixture stays.
        if (valor > f.maiorValor) {
            f.maiorValor = valor;
            f.maiorNumero = o.numero;
        }
        for (const FixtureLine& l : o.linhas) {
            Figuras::Produto& p = produtos[l.produto];
            p.codigo = l.produto;
            // A code absent from nomes gets an empty description, as product 7 does, which
            // partsAddUp() looks for.
            p.descricao = nomes.count(l.produto) ? nomes.at(l.produto) : QString();
            p.quantidade += l.quantidade.value_or(0);
            // A line without a quantity adds nothing, yet its product is still listed. Each line
            // becomes cents before it is added.
            p.valor += cents(l.quantidade.value_or(0) * l.preco);
        }
        // Orders without an hour share the key -1, so they stay in the sums and can be told from
        // midnight, which is 0.
        Figuras::Faixa& h = horas[o.hora ? o.hora->hour() : -1];
        h.hora = o.hora ? o.hora->hour() : -1;
        ++h.pedidos;
        h.valor += valor;
        Figuras::Faixa& d = dias[o.data];
        ++d.pedidos;
        d.valor += valor;
    }
    f.abertos = f.pedidos - f.liberados;
    // The list is compared in sequence, so it is put in number order. It is not cut to
    // numerosAbertosListados here, so the comparison needs fixture ranges with no more open orders
    // than that.
    std::sort(f.numerosAbertos.begin(), f.numerosAbertos.end());
    for (const auto& [codigo, p] : produtos) {
        f.produtos.push_back(p);
        f.totalProdutos += p.valor;
    }
    // Highest amount first. Being stable, the sort leaves products of equal amount in ascending
    // code, the order the map gave them.
    std::stable_sort(f.produtos.begin(), f.produtos.end(), [](const auto& a, const auto& b) { return a.valor > b.valor; });
    for (const auto& [hora, h] : horas)
        if (hora >= 0)
            f.porHora.push_back(h);
    // Key -1 comes first in the map, but the entry of the orders without an hour belongs after all
    // the real hours.
    if (horas.count(-1))
        f.porHora.push_back(horas[-1]);
    // A single day has no list by day. In a range each date gets an entry: dias[d] creates a zero
    // one for a date without orders.
    if (de != ate)
        for (QDate d = de; d <= ate; d = d.addDays(1))
            f.porDia.push_back({-1, d, dias[d].pedidos, dias[d].valor});
    return f;
}

// Figures become lines of text so that a failed comparison shows a readable line instead of only
// saying that two structures differ. Amounts are printed in cents.
QStringList described(const Figuras& f)
{
    QStringList out;
    out << QStringLiteral("pedidos %1 liberados %2 abertos %3 (%4 +%5)")
               .arg(f.pedidos)
               .arg(f.liberados)
               .arg(f.abertos)
               .arg([&] {
                   QStringList n;
                   for (int x : f.numerosAbertos)
                       n << QString::number(x);
                   return n.join(',');
               }())
               .arg(f.abertosAlem);
    out << QStringLiteral("sem itens %1 valor zero %2 com valor %3 total %4 média %5 maior %6=%7")
               .arg(f.semItens)
               .arg(f.valorZero)
               .arg(f.comValor)
               .arg(f.total)
               .arg(f.media())
               .arg(f.maiorNumero)
               .arg(f.maiorValor);
    for (const auto& p : f.produtos)
        out << QStringLiteral("produto %1 '%2' %3 %4").arg(p.codigo).arg(p.descricao).arg(p.quantidade).arg(p.valor);
    out << QStringLiteral("linhas %1").arg(f.totalProdutos);
    for (const auto& h : f.porHora)
        out << QStringLiteral("hora %1: %2 %3").arg(h.hora).arg(h.pedidos).arg(h.valor);
    for (const auto& d : f.porDia)
        out << QStringLiteral("dia %1: %2 %3").arg(d.dia.toString(Qt::ISODate)).arg(d.pedidos).arg(d.valor);
    return out;
}

}

class TstFiguras : public QObject {
    Q_OBJECT
private slots:
    void figures_data()
    {
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate");
        QTest::newRow("the fixture's day") << fixtureDay << fixtureDay;
        QTest::newRow("a day without orders") << fixtureDay.addDays(1) << fixtureDay.addDays(1);
        QTest::newRow("a day of one order") << fixtureDay.addDays(-1) << fixtureDay.addDays(-1);
        // From 16 to 19 May, with the day without orders, the 18th, inside the range, so its zero
        // entry in porDia is compared too.
        QTest::newRow("four days, one without orders") << fixtureDay.addDays(-1) << fixtureDay.addDays(2);
    }
    void figures()
    {
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        Shop shop;
        insertFixture(shop.dados->BancodeDados->connection());
        const Figuras f = calcularFiguras(shop.dados->BancodeDados->connection(), de, ate);
        QCOMPARE(described(f), described(expected(de, ate)));
    }

    // The figures agree to the cent with the orders' values and the lines' amounts as the engine
    // itself sums them, and every part adds up to the whole.
    void partsAddUp()
    {
        Shop shop;
        insertFixture(shop.dados->BancodeDados->connection());
        const Figuras f = calcularFiguras(shop.dados->BancodeDados->connection(), fixtureDay, fixtureDay);
        // SUM gives a floating-point amount, so it is rounded to cents and not cut: 0.29 * 100
        // comes out just below 29 and would be cut to 28.
        QCOMPARE(qint64(std::llround(shop.number("SELECT SUM(Valor) FROM pedidos WHERE Data = '2024-05-17'") * 100)), f.total);
        // Lines carry no date, so the join picks those of the day's orders. A NULL quantity makes
        // the product NULL, which SUM skips.
        QCOMPARE(qint64(std::llround(shop.number("SELECT SUM(i.Quantidade * i.Valor) FROM itens i JOIN pedidos p ON p.Numero = i.Numero "
                                                 "WHERE p.Data = '2024-05-17'") * 100)),
                 f.totalProdutos);
        qint64 horas = 0, pedidos = 0;
        // Each order falls in exactly one entry, the -1 one included, so both sums must reach the
        // day's whole.
        for (const auto& h : f.porHora) {
            horas += h.valor;
            pedidos += h.pedidos;
        }
        QCOMPARE(horas, f.total);
        QCOMPARE(pedidos, qint64(f.pedidos));
        // The average is over orders with a value and rounds half up in integers: 1001 cents over
        // 2 orders give (1001 + 1) / 2 = 501.
        QCOMPARE(f.media(), (f.total + f.comValor / 2) / f.comValor);
        // The deleted product is still there, by its code, with its lines' amount.
        const auto deleted = std::find_if(f.produtos.begin(), f.produtos.end(), [](const auto& p) { return p.codigo == 7; });
        QVERIFY(deleted != f.produtos.end());
        QVERIFY(deleted->descricao.isEmpty());
        QCOMPARE(deleted->valor, cents(3 * 4.99));
    }

    // Only the first open orders are listed by number; the rest are counted.
    void manyOpenOrders()
    {
        Shop shop;
        // Numbers are inserted from 999 downwards, so the stored order is the reverse of the
        // expected one and an unsorted list would begin with 999.
        for (int n = 1; n <= numerosAbertosListados + 5; ++n)
            shop.exec(QStringLiteral("INSERT INTO pedidos (Numero, Data, Hora, Valor, Situacao) VALUES (%1, '2024-05-17', '10:00:00', 1.5, FALSE)")
                          .arg(1000 - n));
        const Figuras f = calcularFiguras(shop.dados->BancodeDados->connection(), fixtureDay, fixtureDay);
        QCOMPARE(f.abertos, numerosAbertosListados + 5);
        QCOMPARE(f.numerosAbertos.size(), numerosAbertosListados);
        QCOMPARE(f.numerosAbertos.first(), 1000 - numerosAbertosListados - 5);
        QCOMPARE(f.abertosAlem, 5);
        // Each order is 1.50, that is 150 cents, and the total takes in the orders left out of the
        // list too.
        QCOMPARE(f.total, qint64(150 * (numerosAbertosListados + 5)));
    }
};

QTEST_GUILESS_MAIN(TstFiguras)
#include "tst_figuras.moc"
