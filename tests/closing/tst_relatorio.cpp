// The closing report on paper, narrow and A4, on its page models: golden layouts of a day and
// of a range, the bars against the figures, and a real PDF of the narrow one.
#include "closing/Relatorio.h"
#include "platform/db/Formats.h"
#include "platform/report/PageOutput.h"
#include "tests/closing/Fixture.h"

#include <QProcess>
#include <QtTest>

using namespace vqtest;
using report::PageModel;
using report::PlacedText;

namespace {

// A fixed time of issue, since the golden layouts are compared whole and the real clock would
// change them at each run.
const QDateTime emitido(QDate(2024, 5, 17), QTime(22, 30, 0));

// Finds the placed texts of one item, page by page in the order they were placed, so that the
// tests can match them by index with the figures. The pointers lead into the model, which must
// outlive them; an item that was not placed gives an empty list.
std::vector<const PlacedText*> all(const PageModel& m, const QString& item)
{
    std::vector<const PlacedText*> found;
    for (const auto& page : m.pages)
        for (const PlacedText& t : page)
            if (t.item == item)
                found.push_back(&t);
    return found;
}

}

class TstRelatorio : public QObject {
    Q_OBJECT
private slots:
    void golden_data()
    {
        // The paper travels as an int, which test data can hold without registering the enum, and
        // is cast back in the test.
        QTest::addColumn<int>("papel");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate");
        // The row's name is also the golden file's: this one is compared with estreito-dia.txt, so
        // the two are renamed together.
        QTest::newRow("estreito-dia") << int(TRelatorioFechamento::Papel::Estreito) << fixtureDay << fixtureDay;
        QTest::newRow("estreito-periodo") << int(TRelatorioFechamento::Papel::Estreito) << fixtureDay.addDays(-1) << fixtureDay.addDays(2);
        QTest::newRow("a4-dia") << int(TRelatorioFechamento::Papel::A4) << fixtureDay << fixtureDay;
        QTest::newRow("a4-periodo") << int(TRelatorioFechamento::Papel::A4) << fixtureDay.addDays(-1) << fixtureDay.addDays(2);
        QTest::newRow("a4-sem-pedidos") << int(TRelatorioFechamento::Papel::A4) << fixtureDay.addDays(1) << fixtureDay.addDays(1);
    }
    void golden()
    {
        QFETCH(int, papel);
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        Shop shop;
        insertFixture(shop.dados->BancodeDados->connection());
        TRelatorioFechamento r{TRelatorioFechamento::Papel(papel)};
        // The clock has to be replaced before generate() runs.
        r.QrFechamento->setClock([] { return emitido; });
        r.setFiguras(calcularFiguras(shop.dados->BancodeDados->connection(), de, ate), "Padaria Estrela");
        const QString actual = report::dumpPageModel(r.generate());
        QFile golden(QStringLiteral(VQ_CLOSING_GOLDEN_DIR "/%1.txt").arg(QString::fromLatin1(QTest::currentDataTag())));
        // A golden file that is missing is treated like one that differs, so the first run of a
        // new row fails but leaves its layout to look at.
        if (!golden.open(QIODevice::ReadOnly | QIODevice::Text) || QString::fromUtf8(golden.readAll()) != actual) {
            // Written to the working directory, as a4-dia.txt.actual for instance, so the golden
            // file itself is never overwritten by a run.
            QFile out(QFileInfo(golden.fileName()).fileName() + ".actual");
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Text));
            out.write(actual.toUtf8());
            QFAIL(qPrintable("the page model differs from " + golden.fileName() + "; see " + QFileInfo(out).absoluteFilePath()));
        }
    }

    // Each bar is as long against the chart's width as its hour's orders against the busiest
    // hour's; a day's bar is its value against the best day's, the average's line at the average.
    void barsFollowTheFigures_data()
    {
        QTest::addColumn<int>("papel");
        QTest::newRow("estreito") << int(TRelatorioFechamento::Papel::Estreito);
        QTest::newRow("A4") << int(TRelatorioFechamento::Papel::A4);
    }
    void barsFollowTheFigures()
    {
        QFETCH(int, papel);
        Shop shop;
        insertFixture(shop.dados->BancodeDados->connection());
        TRelatorioFechamento r{TRelatorioFechamento::Papel(papel)};
        // A range and not one day, because the bars by day and the average's line are checked
        // below.
        const Figuras f = calcularFiguras(shop.dados->BancodeDados->connection(), fixtureDay.addDays(-1), fixtureDay.addDays(2));
        r.setFiguras(f, QString());
        const PageModel m = r.generate();

        const auto horas = all(m, "QRBarraHora");
        // The sizes must agree first, as the loop below pairs bars and hours by index.
        QCOMPARE(horas.size(), f.porHora.size());
        int busiest = 0;
        for (const auto& h : f.porHora)
            busiest = std::max(busiest, h.pedidos);
        // The full length is worked back from the first bar: if that one is 30 long for 2 orders
        // and the busiest hour has 4, a full bar is 60.
        const double full = horas.front()->width * busiest / f.porHora.front().pedidos;
        for (size_t i = 0; i < horas.size(); ++i) {
            QVERIFY(horas[i]->block);
            QVERIFY2(std::abs(horas[i]->width - full * f.porHora[i].pedidos / busiest) < 1e-9, qPrintable(QString::number(i)));
            QCOMPARE(horas[i]->x, horas.front()->x);
            // Checked on each bar, so that even the busiest hour's stays inside the right margin.
            QVERIFY(horas[i]->x + horas[i]->width <= m.page.paperWidth - m.page.rightMargin);
        }
        const auto dias = all(m, "QRBarraDia");
        const auto medias = all(m, "QRMediaDia");
        // The day without orders has its row too, and each row carries its own piece of the
        // average's line.
        QCOMPARE(dias.size(), size_t(4));
        QCOMPARE(medias.size(), size_t(4));
        qint64 best = 0;
        for (const auto& d : f.porDia)
            best = std::max(best, d.valor);
        // The best value was taken from this same list, so a day is found. With a tie the first
        // one serves, as all of them have the full length.
        const Figuras::Faixa& bestDay = *std::find_if(f.porDia.begin(), f.porDia.end(), [&](const auto& d) { return d.valor == best; });
        // With one entry for each date from f.de on, the days elapsed are the index: 17 May in a
        // range from the 16th is 1.
        const double dayFull = dias[size_t(f.de.daysTo(bestDay.dia))]->width;
        for (size_t i = 0; i < dias.size(); ++i) {
            QVERIFY(std::abs(dias[i]->width - dayFull * double(f.porDia[i].valor) / double(best)) < 1e-9);
            // The average is measured from the bar's left edge on the bars' own scale: with a best
            // day of 8000, a full bar of 100 and an average of 2000, the line is 25 to the right.
            QVERIFY(std::abs(medias[i]->x - (dias[i]->x + dayFull * double(f.mediaPorDia()) / double(best))) < 1e-9);
        }
        QCOMPARE(f.porDia[2].valor, qint64(0)); // the day without orders has no bar
        QCOMPARE(dias[2]->width, 0.0);
    }

    // Past the best sellers the products are summed in one row, so the paper stays short and
    // the shares still add up to the whole.
    void manyProducts()
    {
        // Made by hand, without a database, to have more products than the report lists.
        Figuras f;
        f.de = f.ate = fixtureDay;
        for (int i = 1; i <= int(TRelatorioFechamento::produtosListados) + 7; ++i) {
            // Amounts go down from 999 cents, so the products are already with the best seller
            // first, and the last seven are the ones to be summed.
            f.produtos.push_back({i, QStringLiteral("Produto %1").arg(i), 1, 1000 - i});
            f.totalProdutos += 1000 - i;
        }
        TRelatorioFechamento r{TRelatorioFechamento::Papel::Estreito};
        r.setFiguras(f, QString());
        const PageModel m = r.generate();
        const auto nomes = all(m, "QRProduto");
        // The listed products and one more row for the rest.
        QCOMPARE(nomes.size(), TRelatorioFechamento::produtosListados + 1);
        QCOMPARE(nomes.back()->text, QString("Outros 7 produtos"));
        qint64 rest = 0;
        for (size_t i = TRelatorioFechamento::produtosListados; i < f.produtos.size(); ++i)
            rest += f.produtos[i].valor;
        // The summed row comes last, so its amount is the last one placed. The sum is in cents and
        // the formatter takes the currency's unit, hence the division.
        QCOMPARE(all(m, "QRValorProduto").back()->text, db::formatCurrency(rest / 100.0));
    }

    // The narrow report is a PDF on the receipt's paper whose text reads the figures.
    void narrowPdf()
    {
        Shop shop;
        insertFixture(shop.dados->BancodeDados->connection());
        TRelatorioFechamento r(TRelatorioFechamento::Papel::Estreito);
        r.setFiguras(calcularFiguras(shop.dados->BancodeDados->connection(), fixtureDay, fixtureDay), "Padaria Estrela");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("fechamento.pdf");
        report::writePdf(r.generate(), pdf);
        QProcess info;
        // The test needs the pdfinfo and pdftotext programs on the path; without them waiting
        // fails and so does the test.
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished());
        // At 72 points to the inch, 288 points are a paper 4 inches wide.
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains("288 x 595 pts"), "the receipt's paper");
        QProcess text;
        // The final "-" sends the text to standard output, so no second file is needed, and
        // -layout keeps the words of a printed line together.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished());
        const QString t = QString::fromUtf8(text.readAllStandardOutput());
        // One text each from the shop's name, the day in the title and the chart's heading; on
        // failure the whole extracted text is shown.
        QVERIFY2(t.contains("Padaria Estrela") && t.contains("Fechamento do Dia 17/05/2024") && t.contains("Pedidos por hora"),
                 qPrintable(t));
    }
};

QTEST_MAIN(TstRelatorio)
#include "tst_relatorio.moc"
