// The receipt of the current order, on its page model: where every item lands, what it prints,
// how the lines flow over pages, what generating leaves behind, a real PDF of it and its preview.
#include "receipt/Cupom.h"

#include "data/base.h"
#include "platform/report/PageOutput.h"
#include "platform/report/QRPreview.h"
#include "platform/report/ReportFonts.h"
#include "tests/support/TempAlias.h"
#include "tests/support/Tool.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <set>

using report::PageModel;
using report::PlacedText;

namespace {

// Currency texts carry this no-break space between "R$" and the digits, so an expected text
// written with a plain space would never compare equal.
const QString nbsp(QChar(0x00a0));

// A fresh database holding one client, four products and three orders: 12344 with a line of its
// own, 12345 with four lines and 12346 with none (and so no total yet).
struct Shop {
    // Declared before `dados`, so it is built first and destroyed last: the whole life of the data
    // module falls within that of the alias.
    vqtest::TempAlias alias;
    std::unique_ptr<TDados> dados;

    Shop()
    {
        dados = std::make_unique<TDados>();
        // The global only borrows the pointer; `dados` stays the owner.
        Dados = dados.get();
        exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) "
             "VALUES (1, 'Ana Souza', 'Rua das Flores, 120', '(11) 5555-0101')");
        exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão francês', 0.75), "
             "(2, 'Queijo minas', 32.9), (3, 'Café torrado 500g', 18.5), (4, 'Cesta de Natal', 1234.5)");
        // The stored total of 12345 agrees with its four lines below: 10 x 0.75 + 32.9 + 2 x 18.5
        // + 1234.5 = 1311.9. Cases that change one side alone rely on the two being stored apart.
        exec("INSERT INTO pedidos (Numero, Cliente, Valor, Situacao) "
             "VALUES (12344, 1, 32.9, 1), (12345, 1, 1311.9, 0), (12346, 1, NULL, NULL)");
        exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (12344, 2, 1, 32.9), "
             "(12345, 1, 10, 0.75), (12345, 2, 1, 32.9), (12345, 3, 2, 18.5), (12345, 4, 1, 1234.5)");
    }
    // The body runs before the members are destroyed, so the global is already null when the
    // module goes.
    ~Shop() { Dados = nullptr; }

    // Writes on the connection directly, past the open tables, which is why standOn has to follow
    // the last exec that a receipt must show.
    void exec(const QString& sql) { dados->BancodeDados->connection().exec(sql); }

    // Order 12347 with `count` lines of one bread each.
    void orderOfLines(int count)
    {
        // The total matches the lines at product 1's price of 0.75: 60 lines give 45.
        exec("INSERT INTO pedidos (Numero, Cliente, Valor) VALUES (12347, 1, 0.75 * " + QString::number(count) + ")");
        // The recursion yields 1, 2, ... up to `count`, one row per line. Its first row comes
        // before the test, so `count` must be at least 1; a 0 would still insert one line.
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + QString::number(count)
             + ") INSERT INTO itens (Numero, Produto, Quantidade, Valor) SELECT 12347, 1, 1, 0.75 FROM n");
    }

    // Rereads what was written behind the tables' backs and positions the orders on `numero`,
    // as the desk does before it asks for the receipt.
    bool standOn(int numero)
    {
        // Closed from the items up and reopened in the opposite order, so the items open last,
        // when the orders, products and clients they refer to are open already.
        for (db::TTable* t : {dados->tbItens, dados->tbPedidos, dados->tbProdutos, dados->tbClientes, dados->tbLoja})
            t->Close();
        for (db::TTable* t : {dados->tbLoja, dados->tbClientes, dados->tbProdutos, dados->tbPedidos, dados->tbItens})
            t->Open();
        // False when there is no such order; the cases check it, so none goes on to print from
        // another position.
        return dados->tbPedidos->FindKey({numero});
    }
};

QString alignmentName(report::Alignment a)
{
    switch (a) {
    case report::Alignment::Left:
        return QStringLiteral("left");
    case report::Alignment::Right:
        return QStringLiteral("right");
    case report::Alignment::Centre:
        return QStringLiteral("centre");
    }
    // Reached only by a value outside the three enumerators; the dump then shows an empty
    // alignment.
    return {};
}

// The whole model, a line per placed text: item, page, x and y as the report layer dumps them,
// then the box, the alignment and the font, so that a golden also shows a wrong font or box.
QString fullDump(const PageModel& model)
{
    // Two fixed decimals keep the rounding noise of binary sums out of the goldens: 6.2 is written
    // as 6.20.
    const auto mm = [](double v) { return QString::number(v, 'f', 2); };
    QString out;
    // The first arg call fills %1 to %9 in one pass, the second %10 and %11. The printed text goes
    // in with the last call, so a percent sign in it is not taken for a place to fill. The bold
    // mark brings its own leading space and leaves nothing behind when absent.
    for (const auto& page : model.pages)
        for (const PlacedText& t : page)
            out += QStringLiteral("%1 %2 %3 %4 %5x%6 %7 \"%8\" %9%10 \"%11\"\n")
                       .arg(t.item, QString::number(t.page), mm(t.x), mm(t.y), mm(t.width), mm(t.height),
                            alignmentName(t.alignment), t.font.family, QString::number(t.font.pointSize))
                       .arg(t.font.bold ? QStringLiteral(" bold") : QString(), t.text);
    return out;
}

// Searches in page order, so for an item printed once per order line this is the first line's
// copy. Null when the item was not placed. The pointer leads into `model` and is good only while
// that model lives unchanged.
const PlacedText* firstOf(const PageModel& model, const QString& item)
{
    for (const auto& page : model.pages)
        for (const PlacedText& t : page)
            if (t.item == item)
                return &t;
    return nullptr;
}

const QDateTime morning(QDate(2024, 5, 17), QTime(9, 5, 0));

}

// Qt Test calls initTestCase once, then init before each data row, with the rows coming from the
// matching _data slot. The cases share the FmCupom form and the clock value; their data comes from
// a Shop built inside each case, which must exist and stand on an order before generate is called.
class TstCupom : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // printedText moves the clock, so it is put back before each row.
    void init() { m_now = morning; }
    void layout_data();
    void layout();
    void pageFlow_data();
    void pageFlow();
    void printedText_data();
    void printedText();
    void shopHeading_data();
    void shopHeading();
    void amountsPrintWhole_data();
    void amountsPrintWhole();
    void generatingMovesOnlyTheItemLines();
    void pdfHasTheReceiptPaperAndTexts();
    void showReceiptReturnsWhenThePreviewCloses();

private:
    // What the receipt's clock returns; setting it before generate is enough to change the printed
    // moment.
    QDateTime m_now;
};

// One holder for the whole run, as in the program; each case builds a data module of its own.
void TstCupom::initTestCase()
{
    FmCupom = new TFmCupom;
    // The lambda reads m_now at each call instead of keeping a copy. It holds `this`, so the form
    // must not be used after the test object is gone; cleanupTestCase deletes it in time.
    FmCupom->QrCupom->setClock([this] { return m_now; });
}

void TstCupom::cleanupTestCase()
{
    delete FmCupom;
    FmCupom = nullptr;
}

void TstCupom::layout_data()
{
    QTest::addColumn<int>("numero");
    // The row names are also the golden files' names: this one is compared with with-lines.txt, so
    // renaming a row means renaming its file.
    QTest::newRow("with-lines") << 12345;
    QTest::newRow("without-lines") << 12346;
}

void TstCupom::layout()
{
    QFETCH(int, numero);
    Shop shop;
    QVERIFY(shop.standOn(numero));
    const QString actual = fullDump(FmCupom->generate());

    // The directory macro must expand to a string literal, as it is joined to the literal beside
    // it.
    QFile golden(QStringLiteral(VQ_RECEIPT_GOLDEN_DIR "/%1.txt").arg(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY2(golden.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(golden.fileName()));
    const QString expected = QString::fromUtf8(golden.readAll());
    if (expected != actual) {
        // The whole new dump, to compare with the golden by hand before taking it in.
        QFile out(QFileInfo(golden.fileName()).fileName() + ".actual");
        // The name has no directory, so with-lines.txt.actual lands in the working directory and
        // the golden itself is left untouched.
        if (out.open(QIODevice::WriteOnly | QIODevice::Text))
            out.write(actual.toUtf8());
        qWarning("the receipt now reads as %s", qPrintable(QFileInfo(out).absoluteFilePath()));
    }
    // Compared as lists of lines, so a failure names the first line that differs instead of
    // showing two whole dumps.
    QCOMPARE(actual.split(u'\n'), expected.split(u'\n'));
}

// Page 1 holds 28 lines below the order block; later pages hold nothing but lines and the
// closing band, from the top margin.
void TstCupom::pageFlow_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("linesPerPage");
    QTest::addColumn<QString>("thanksAt");    // page and top of "agradecemos a preferência"
    QTest::addColumn<QString>("page2Starts"); // first item on page 2 and its top
    // After 26 lines page 1 has room for two more, enough for the closing band; after 27 the room
    // for one is too little, and the band moves on although a 28th line would still have fitted.
    QTest::newRow("26 lines and the closing band fill page 1") << 26 << "26" << "1 199.22" << "";
    QTest::newRow("27 lines push the closing band alone to page 2") << 27 << "27,0" << "2 6.24" << "QRLabel18 2.80";
    // 28 lines stay on page 1 and 32 follow. With no line above it the closing text stands at 6.24
    // on page 2, here at 184.16: the difference of 177.92 over 32 lines is 5.56 mm a line.
    QTest::newRow("60 lines go on at the top of page 2") << 60 << "28,32" << "2 184.16" << "QRDBText1 3.07";
}

void TstCupom::pageFlow()
{
    QFETCH(int, lines);
    QFETCH(QString, linesPerPage);
    QFETCH(QString, thanksAt);
    QFETCH(QString, page2Starts);
    Shop shop;
    shop.orderOfLines(lines);
    QVERIFY(shop.standOn(12347));
    const PageModel model = FmCupom->generate();

    // Each order line places one QRDBText1, so counting it counts lines; a page holding the
    // closing band alone gives "0".
    QStringList perPage;
    for (const auto& page : model.pages)
        perPage << QString::number(std::count_if(page.begin(), page.end(),
                                                 [](const PlacedText& t) { return t.item == "QRDBText1"; }));
    QCOMPARE(perPage.join(u','), linesPerPage);

    const PlacedText* thanks = firstOf(model, "QRLabel17");
    QVERIFY(thanks);
    QCOMPARE(QStringLiteral("%1 %2").arg(thanks->page).arg(thanks->y, 0, 'f', 2), thanksAt);

    const std::set<QString> lineAndClosing{"QRDBText1", "QRDBText2", "QRLabel15", "QRDBText3",
                                           "QRLabel16", "QRDBText4", "QRLabel18", "QRLabel17"};
    // Starts at the second page, so a one-page receipt passes without a check. An item of the
    // heading or the order block on a later page fails here.
    for (size_t p = 1; p < model.pages.size(); ++p)
        for (const PlacedText& t : model.pages[p])
            QVERIFY2(lineAndClosing.count(t.item), qPrintable(t.item + " on a later page"));
    // The first text placed on page 2, or nothing when there is no such page, to match the empty
    // expectation of the 26-line row.
    const QString starts = model.pageCount() < 2 ? QString()
                                                 : QStringLiteral("%1 %2").arg(model.pages[1].front().item)
                                                       .arg(model.pages[1].front().y, 0, 'f', 2);
    QCOMPARE(starts, page2Starts);
}

// Order 12345 changed as each row says; the items' texts are those of its first line.
void TstCupom::printedText_data()
{
    // `changes` are SQL statements run before the tables are reread, `moment` is what the clock
    // returns, and `expected` holds "item=text" entries; nothing after the "=" means the item is
    // placed with an empty text.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a name wider than its box prints its leading words")
        << QStringList{"UPDATE clientes SET Nome = 'Maria Aparecida da Conceição Albuquerque'"} << morning
        << QStringList{"QRDBText7=Maria Aparecida da Conceição"};
    QTest::newRow("an address wider than its box prints its leading words")
        << QStringList{"UPDATE clientes SET Endereco = 'Avenida Presidente Juscelino Kubitschek, 1909'"} << morning
        << QStringList{"QRDBText9=Avenida Presidente Juscelino"};
    QTest::newRow("a description breaks after a hyphen")
        << QStringList{"UPDATE produtos SET Descricao = 'Queijo minas-frescal kg' WHERE Codigo = 1"} << morning
        << QStringList{"QRDBText1=Queijo minas-"};
    // With no place to break, the text is cut between letters, where the rows above drop whole
    // words.
    QTest::newRow("a single word wider than its box is cut")
        << QStringList{"UPDATE produtos SET Descricao = 'Paralelepípedosdegranito' WHERE Codigo = 1"} << morning
        << QStringList{"QRDBText1=Paralelepípedosdegr"};
    // The caption is expected as well, to show that only the amount goes missing and not the whole
    // row.
    QTest::newRow("a null order total prints nothing")
        << QStringList{"UPDATE pedidos SET Valor = NULL WHERE Numero = 12345"} << morning
        << QStringList{"QRLabel9=Total do Pedido", "QRDBText5="};
    QTest::newRow("an unknown client prints no name, telephone or address")
        << QStringList{"UPDATE pedidos SET Cliente = 99 WHERE Numero = 12345"} << morning
        << QStringList{"QRDBText7=", "QRDBText8=", "QRDBText9="};
    // Unit price and line total follow the product's current price, 10 x 0.80 = 8,00, while the
    // order total is the one stored with the order and stays at 1.311,90.
    QTest::newRow("a changed price shows in the line, not in the order total")
        << QStringList{"UPDATE produtos SET Preco_Unit = 0.8 WHERE Codigo = 1"} << morning
        << QStringList{"QRDBText3=R$" + nbsp + "0,80", "QRDBText4=R$" + nbsp + "8,00",
                       "QRDBText5=R$" + nbsp + "1.311,90"};
    // The 9.99 stored in the item is passed over: the line prints the product's 0,75 and 10 x 0,75
    // = 7,50.
    QTest::newRow("a unit price typed over the copied one does not print")
        << QStringList{"UPDATE itens SET Valor = 9.99 WHERE Numero = 12345 AND Produto = 1"} << morning
        << QStringList{"QRDBText3=R$" + nbsp + "0,75", "QRDBText4=R$" + nbsp + "7,50"};
    // The null quantity prints as nothing but counts as zero in the multiplication, so the total
    // is 0,00 and not empty.
    QTest::newRow("a line without quantity totals zero")
        << QStringList{"UPDATE itens SET Quantidade = NULL WHERE Numero = 12345 AND Produto = 1"} << morning
        << QStringList{"QRDBText2=", "QRDBText4=R$" + nbsp + "0,00"};
    QTest::newRow("a line of an unknown product prints no description or price")
        << QStringList{"UPDATE itens SET Produto = 99 WHERE Numero = 12345 AND Produto = 1"} << morning
        << QStringList{"QRDBText1=", "QRDBText3=", "QRDBText4=R$" + nbsp + "0,00"};
    QTest::newRow("a quantity wider than its box prints whole")
        << QStringList{"UPDATE itens SET Quantidade = 1234567 WHERE Numero = 12345 AND Produto = 1"} << morning
        << QStringList{"QRDBText2=1234567"};
    QTest::newRow("midnight prints the date alone")
        << QStringList{} << QDateTime(QDate(2024, 5, 17), QTime(0, 0, 0)) << QStringList{"QRSysData1=17/05/2024"};
    // With the row above, this pins the boundary: the time is left out only when all of it is
    // zero.
    QTest::newRow("a second past midnight prints the time too")
        << QStringList{} << QDateTime(QDate(2024, 5, 17), QTime(0, 0, 1))
        << QStringList{"QRSysData1=17/05/2024 00:00:01"};
}

void TstCupom::printedText()
{
    QFETCH(QStringList, changes);
    QFETCH(QDateTime, moment);
    QFETCH(QStringList, expected);
    Shop shop;
    // The changes come before standOn, whose reopening of the tables brings them into the receipt.
    for (const QString& sql : changes)
        shop.exec(sql);
    QVERIFY(shop.standOn(12345));
    m_now = moment;
    const PageModel model = FmCupom->generate();

    QStringList actual;
    for (const QString& e : expected) {
        // Only the part before the first "=" names the item; the entry is then rebuilt with the
        // printed text, so one list comparison covers them all.
        const QString item = e.section(u'=', 0, 0);
        const PlacedText* t = firstOf(model, item);
        QVERIFY2(t, qPrintable(item));
        actual << item + u'=' + t->text;
    }
    QCOMPARE(actual, expected);
}

// The shop's data in the heading: its name in place of the placeholder, its address and
// telephone below it, the order block moved down to make room only when they are there.
void TstCupom::shopHeading_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<double>("orderTop"); // where "Nº do Pedido" lands

    // 18.68 mm in all. The rows with an address or telephone expect 7.94 more, 26.62.
    const double designed = 2.54 + 14.55 + 1.59;
    // The rows update and never insert, as a fresh database already has its shop row. "-" stands
    // for an item that was not placed at all, unlike an empty text after "=".
    QTest::newRow("nothing told: the designed heading")
        << QString("UPDATE loja SET Nome = NULL") << QStringList{"QRLabel4=(NOME DA EMPRESA)", "QRLoja1=-"} << designed;
    QTest::newRow("blanks only count as nothing")
        << QString("UPDATE loja SET Nome = '   ', Telefone = ' '") << QStringList{"QRLabel4=(NOME DA EMPRESA)", "QRLoja1=-"}
        << designed;
    QTest::newRow("the name alone keeps the designed room")
        << QString("UPDATE loja SET Nome = 'Padaria Estrela'") << QStringList{"QRLabel4=Padaria Estrela", "QRLoja1=-"}
        << designed;
    QTest::newRow("address and telephone below the name")
        << QString("UPDATE loja SET Nome = 'Padaria Estrela', Endereco = 'Rua Augusta, 10', Telefone = '(11) 3333-2222'")
        << QStringList{"QRLabel4=Padaria Estrela", "QRLoja1=Rua Augusta, 10", "QRLoja2=Tel. (11) 3333-2222",
                       "QRSysData1=17/05/2024 09:05:00"}
        << designed + 7.94;
    // Either datum brings in both items, so QRLoja1 is placed with an empty text here and the
    // order block moves down by the same 7.94.
    QTest::newRow("a telephone without a name keeps the placeholder")
        << QString("UPDATE loja SET Telefone = '3333-2222'")
        << QStringList{"QRLabel4=(NOME DA EMPRESA)", "QRLoja1=", "QRLoja2=Tel. 3333-2222"} << designed + 7.94;
    QTest::newRow("a name wider than the paper prints its leading words")
        << QString("UPDATE loja SET Nome = 'Panificadora e Confeitaria Nossa Senhora Aparecida Ltda'")
        << QStringList{"QRLabel4=Panificadora e Confeitaria Nossa Senhora"} << designed;
}

void TstCupom::shopHeading()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    QFETCH(double, orderTop);
    Shop shop;
    shop.exec(change);
    QVERIFY(shop.standOn(12345));
    const PageModel model = FmCupom->generate();
    QStringList actual;
    for (const QString& e : expected) {
        const QString item = e.section(u'=', 0, 0);
        const PlacedText* t = firstOf(model, item);
        actual << item + u'=' + (t ? t->text : QStringLiteral("-"));
    }
    QCOMPARE(actual, expected);
    // Checked first because the next line dereferences it.
    QVERIFY(firstOf(model, "QRLabel5"));
    // Compared as two-decimal texts, since the expected top is a sum of doubles and need not equal
    // the placed one bit for bit.
    QCOMPARE(QString::number(firstOf(model, "QRLabel5")->y, 'f', 2), QString::number(orderTop, 'f', 2));
    // Every text keeps to the paper.
    for (const PlacedText& t : model.pages.front())
        QVERIFY2(t.x >= 0 && t.x + t.width <= 101.6, qPrintable(t.item));
}

// Order 12344 with its total, its one line's unit price and so its line total all at `amount`.
// Each money box prints the whole amount: widened towards the side away from its alignment, or
// smaller where widening would run into the item beside it; nothing overlaps.
void TstCupom::amountsPrintWhole_data()
{
    QTest::addColumn<double>("amount");
    // The row name is itself the expected text, written with a plain space, and also the heading
    // of its section in amounts.txt.
    QTest::newRow("R$ 0,00") << 0.0;
    QTest::newRow("R$ 9,99") << 9.99;
    QTest::newRow("R$ 999,99") << 999.99;
    QTest::newRow("R$ 1.234,56") << 1234.56;
    QTest::newRow("R$ 12.345,67") << 12345.67;
    QTest::newRow("R$ 122.215,50") << 122215.5;
    QTest::newRow("R$ 999.999,99") << 999999.99;
    QTest::newRow("R$ 1.234.560,00") << 1234560.0;
    QTest::newRow("R$ 9.999.999,99") << 9999999.99;
    QTest::newRow("R$ 99.999.999,99") << 99999999.99;
}

void TstCupom::amountsPrintWhole()
{
    QFETCH(double, amount);
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    Shop shop;
    // Written with 'f' and two decimals because QString::number's default of six significant
    // digits would turn 1234560 into 1.23456e+06 and lose the cents of the larger amounts.
    shop.exec("UPDATE pedidos SET Valor = " + QString::number(amount, 'f', 2) + " WHERE Numero = 12344");
    // The line's price is changed at the product, from where the receipt takes it; with a quantity
    // of 1 the line total comes to the same amount.
    shop.exec("UPDATE produtos SET Preco_Unit = " + QString::number(amount, 'f', 2) + " WHERE Codigo = 2");
    QVERIFY(shop.standOn(12344));
    const PageModel model = FmCupom->generate();
    QCOMPARE(model.pageCount(), 1);
    // A reference and not a copy: the overlap check below tells a box from its neighbours by
    // address, and firstOf returns addresses inside this same model.
    const std::vector<PlacedText>& page = model.pages.front();
    const double bandLeft = model.page.leftMargin;
    // The band's width is optional in the model and must be set for this to be read.
    const double bandRight = bandLeft + *model.page.bandWidth;

    report::TextMeasure measure;
    QString dump;
    // This order is also that of the three lines in each golden section.
    for (const QString item : {"QRDBText5", "QRDBText3", "QRDBText4"}) {
        const PlacedText* t = firstOf(model, item);
        QVERIFY2(t, qPrintable(item));
        QCOMPARE(t->text, QString(tag).replace(u' ', nbsp));
        QCOMPARE(t->font.family, QStringLiteral("Courier New"));
        QCOMPARE(t->font.bold, item == "QRDBText5");
        // The 1e-9 mm only absorbs floating-point rounding, here and in the checks below.
        QVERIFY2(measure.widthMm(t->font, t->text) <= t->width + 1e-9, qPrintable(item + " does not hold its text"));
        QVERIFY2(t->x >= bandLeft - 1e-9 && t->x + t->width <= bandRight + 1e-9, qPrintable(item + " leaves the band"));
        const QRectF box(t->x, t->y, t->width, t->height);
        // Boxes may share an edge: a common strip narrower than 1e-9 mm counts as touching, not as
        // overlapping.
        for (const PlacedText& other : page)
            if (&other != t)
                QVERIFY2(!box.intersects(QRectF(other.x, other.y, other.width, other.height))
                             || box.intersected(QRectF(other.x, other.y, other.width, other.height)).width() < 1e-9,
                         qPrintable(item + " overlaps " + other.item));
        // A model of this one text, so that fullDump writes its line alone.
        dump += fullDump({model.page, {{*t}}});
    }

    QFile golden(QStringLiteral(VQ_RECEIPT_GOLDEN_DIR "/amounts.txt"));
    QVERIFY2(golden.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(golden.fileName()));
    const QString all = QString::fromUtf8(golden.readAll());
    const QString header = u'[' + tag + QLatin1String("]\n");
    const qsizetype at = all.indexOf(header);
    // A section runs from its "[R$ 9,99]" heading to the next "[", so no dumped text may contain
    // that character. A missing section leaves the expectation empty and the case fails, with the
    // dump printed under its heading.
    const QString expected = at < 0 ? QString() : all.mid(at + header.size()).section(u'[', 0, 0);
    if (expected != dump)
        qWarning("[%s]\n%s", qPrintable(tag), qPrintable(dump));
    QCOMPARE(dump.split(u'\n'), expected.split(u'\n'));
}

void TstCupom::generatingMovesOnlyTheItemLines()
{
    Shop shop;
    QVERIFY(shop.standOn(12345));
    const QString first = report::dumpPageModel(FmCupom->generate());

    // Generating leaves the orders where they stood and runs the items to their end, where the
    // fourth and last line is still the current record.
    QCOMPARE(shop.dados->tbPedidosNumero->AsInteger(), 12345);
    QVERIFY(shop.dados->tbItens->Eof());
    QCOMPARE(shop.dados->tbItensDescricao->AsString(), QStringLiteral("Cesta de Natal"));
    // Standing at the end of the lines, a second receipt still starts from the first line.
    QCOMPARE(report::dumpPageModel(FmCupom->generate()), first);
}

void TstCupom::pdfHasTheReceiptPaperAndTexts()
{
    Shop shop;
    QVERIFY(shop.standOn(12345));
    QTemporaryDir dir;
    const QString path = dir.filePath("cupom.pdf");
    report::writePdf(FmCupom->generate(), path);

    QString info, text;
    QVERIFY2(vqtest::runTool("pdfinfo", {path}, &info), qPrintable(info));
    // The newline after the 1 keeps a count such as 10 from matching.
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    // 288 points are 4 inches, the 101.6 mm of the paper's width; 595 points are about 210 mm.
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+288 x 595 pts")), qPrintable(info));
    // The final "-" sends the text to standard output, where it is collected into `text`.
    QVERIFY2(vqtest::runTool("pdftotext", {"-layout", path, "-"}, &text), qPrintable(text));
    for (const QString& expected : {QStringLiteral("(NOME DA EMPRESA)"), QStringLiteral("12345"),
                                    QStringLiteral("agradecemos a preferência")})
        QVERIFY2(text.contains(expected), qPrintable(expected + " missing from:\n" + text));
}

void TstCupom::showReceiptReturnsWhenThePreviewCloses()
{
    Shop shop;
    QVERIFY(shop.standOn(12345));
    // The shop's name as another desk has just stored it.
    shop.exec("UPDATE loja SET Nome = 'Padaria Estrela'");
    QString shown;
    const auto closePreviews = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<report::TQRPreview*>(w); preview && preview->isVisible()) {
                // The model is dumped before the close, while the preview is certain to be there.
                shown = report::dumpPageModel(preview->model());
                preview->close();
            }
    };
    // Set before showReceipt, which does not return while the preview is open; the timer fires
    // once events are processed inside that call.
    QTimer::singleShot(0, closePreviews);
    QTimer watchdog; // a preview the first close missed must not hang the run
    connect(&watchdog, &QTimer::timeout, closePreviews);
    watchdog.start(5000);
    FmCupom->showReceipt();

    // Also fails when no preview was ever seen, as `shown` is then still empty.
    QCOMPARE(shown, report::dumpPageModel(FmCupom->generate()));
    // The name was stored after standOn had read the tables, so its presence shows that the shop's
    // data is read again for the receipt.
    QVERIFY2(shown.startsWith("QRLabel4 1 2.54 4.13 \"Padaria Estrela\""), qPrintable(shown));
    // Only the preview is shown to the user; the form that holds the receipt's layout stays
    // hidden.
    QVERIFY(!FmCupom->isVisible());
}

QTEST_MAIN(TstCupom)
#include "tst_cupom.moc"
