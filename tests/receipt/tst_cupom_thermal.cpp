// The receipt printed from its preview straight to the desk's ESC/POS printer, a listener of
// the test's own on loopback: the job's raster is the receipt's pages as the preview paints them,
// dot for dot, or, in text mode, its lines; any failure is one error box and the preview stays
// open for another try.
#include "receipt/Cupom.h"

#include "data/base.h"
#include "platform/report/QRPreview.h"
#include "platform/report/RollImage.h"
#include "platform/report/escpos/DeskPrinter.h"
#include "tests/printer/EscPosDecoder.h"
#include "tests/printer/Listener.h"
#include "tests/support/Modal.h"
#include "tests/support/Shop.h"
#include "tests/support/UiTestMain.h"
#include "tests/support/Wait.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using escpos::JobSender;
using vqtest::Listener;

namespace {

const QDateTime morning(QDate(2024, 5, 17), QTime(9, 5, 0));

struct ReceiptShop : vqtest::Shop {
    ReceiptShop()
    {
        exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) "
             "VALUES (1, 'João Conceição', 'Praça da Sé, 12', '(11) 5555-0101')");
        exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão francês', 0.75), "
             "(2, 'Queijo minas', 32.9), (3, 'Café torrado 500g', 18.5), (4, 'Cesta de Natal', 1234.5)");
        exec("INSERT INTO pedidos (Numero, Cliente, Valor) VALUES (12345, 1, 1311.9)");
        exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES "
             "(12345, 1, 10, 0.75), (12345, 2, 1, 32.9), (12345, 3, 2, 18.5), (12345, 4, 1, 1234.5)");
        for (db::TTable* t : {dados->tbItens, dados->tbPedidos, dados->tbProdutos, dados->tbClientes})
            t->Close();
        for (db::TTable* t : {dados->tbClientes, dados->tbProdutos, dados->tbPedidos, dados->tbItens})
            t->Open();
        dados->tbPedidos->FindKey({12345});
    }
};

report::TQRPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::TQRPreview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

}

class TstCupomThermal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { QVERIFY(vqtest::takeModalLeftovers().isEmpty()); }
    void printsTheReceiptAsPreviewed();
    void textModePrintsTheReceiptsLines();
    void failuresLeaveThePreviewOpen_data();
    void failuresLeaveThePreviewOpen();
    void withoutAPrinterSectionThePrintDialogServes();

private:
    void setPrinter(const QString& lines);
    // Opens the receipt's preview, presses its print button, runs `whilePrinting` while the
    // preview is open and closes it; returns whether the preview was still open then.
    bool printFromPreview(const std::function<void()>& whilePrinting);
    JobSender& sender() { return FmCupom->deskPrinter()->sender(); }

    QTemporaryDir m_dir;
    int m_files = 0;
};

void TstCupomThermal::initTestCase()
{
    FmCupom = new TFmCupom;
    FmCupom->QrCupom->setClock([] { return morning; });
}

void TstCupomThermal::cleanupTestCase()
{
    delete FmCupom;
    FmCupom = nullptr;
}

void TstCupomThermal::setPrinter(const QString& lines)
{
    // A new file each time: QSettings keeps what it read of a path until the file's time or
    // size changes, and a test rewrites it faster than an operator would.
    const QString path = m_dir.filePath(QStringLiteral("mesa-%1.ini").arg(++m_files));
    qputenv("VORQUELL_MESA", QFile::encodeName(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The caller ID's section shares the file; it is none of the printer's business.
    f.write(("[Telefone]\nlinha=/dev/ttyACM0\n\n" + lines).toUtf8());
}

bool TstCupomThermal::printFromPreview(const std::function<void()>& whilePrinting)
{
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        report::TQRPreview* preview = openPreview();
        if (!preview)
            return;
        QTest::mouseClick(preview->findChild<QToolButton*>("btPrint"), Qt::LeftButton);
        whilePrinting();
        stillOpen = preview->isVisible();
        preview->close();
    });
    QTimer watchdog; // a preview left open must not hang the run
    connect(&watchdog, &QTimer::timeout, [] {
        if (report::TQRPreview* p = openPreview())
            p->close();
    });
    watchdog.start(15000);
    FmCupom->showReceipt();
    return stillOpen;
}

void TstCupomThermal::printsTheReceiptAsPreviewed()
{
    ReceiptShop shop;
    Listener printer(Listener::ReadsAll);
    setPrinter(QStringLiteral("[Impressora]\ntipo=escpos\ndestino=tcp:127.0.0.1:%1\n").arg(printer.port()));
    QSignalSpy sent(&sender(), &JobSender::sent);
    bool asked = false;
    QVERIFY(printFromPreview([&] {
        // No print dialog: the press sent the job at once.
        asked = QApplication::activeModalWidget() != nullptr;
        QVERIFY(sent.wait(5000));
    }));
    QVERIFY(!asked);
    QTRY_VERIFY(!printer.received.isEmpty());

    const vqtest::DecodedJob job = vqtest::decodeEscPos(printer.received);
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    QVERIFY(job.initialisedFirst);
    QVERIFY(job.cut && job.endsAfterCut);
    const QImage roll = report::rollImage(FmCupom->generate(), 576, 8);
    const QString difference = vqtest::imageDifference(job.image, roll);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(vqtest::blackDots(roll) > 5000);
    if (const QString png = qEnvironmentVariable("VQ_THERMAL_PNG"); !png.isEmpty())
        job.image.save(png);
}

void TstCupomThermal::textModePrintsTheReceiptsLines()
{
    ReceiptShop shop;
    Listener printer(Listener::ReadsAll);
    setPrinter(QStringLiteral("[Impressora]\ntipo=escpos\ndestino=tcp:127.0.0.1:%1\nmodo=texto\ncorte=nao\n")
                   .arg(printer.port()));
    QSignalSpy sent(&sender(), &JobSender::sent);
    QVERIFY(printFromPreview([&] { QVERIFY(sent.wait(5000)); }));
    QTRY_VERIFY(!printer.received.isEmpty());

    const vqtest::DecodedJob job = vqtest::decodeEscPos(printer.received);
    QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
    QCOMPARE(job.codePage, 3);
    QVERIFY(job.smallFont); // the rules' 50 hyphens are wider than font A's 48 columns
    QVERIFY(!job.cut);
    QVERIFY(job.fedLines > 0);
    const QString rule = QString(7, ' ') + QString(50, '-');
    const QStringList expected = {
        QString(24, ' ') + "(NOME DA EMPRESA)",
        " Data/Hora    17/05/2024 09:05:00",
        rule,
        QString::fromUtf8(" Nº do Pedido              12345"),
        QString::fromUtf8(" Cliente            João Conceição"),
        " Telefone           (11) 5555-0101",
        QString::fromUtf8(" Endereço           Praça da Sé, 12"),
        "     Total do Pedido R$ 1.311,90",
        "",
        QString::fromUtf8(" Produto               Qtde      Preço Unit           Total"),
        QString::fromUtf8(" Pão francês                10 x       R$ 0,75  =       R$ 7,50"),
        " Queijo minas                1 x      R$ 32,90  =      R$ 32,90",
        QString::fromUtf8(" Café torrado 500g           2 x      R$ 18,50  =      R$ 37,00"),
        " Cesta de Natal              1 x   R$ 1.234,50  =   R$ 1.234,50",
        rule,
        QString::fromUtf8("                    agradecemos a preferência"),
    };
    QCOMPARE(job.texts(), expected);
    // The total alone is large, all of it bold; the data fields are bold as on the page.
    for (std::size_t i = 0; i < job.lines.size(); ++i)
        QCOMPARE(job.lines[i].large, i == 7);
    QCOMPARE(job.lines[7].bold, "     " + QString(15, 'B') + ' ' + QString(11, 'B'));
    QCOMPARE(job.lines[4].bold.trimmed(), QString(14, 'B'));
    QCOMPARE(job.lines[10].bold.trimmed(), QString());
}

void TstCupomThermal::failuresLeaveThePreviewOpen_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("text"); // the box's text: its beginning, then parts that follow, "|" between
    QTest::addColumn<bool>("sending");
    const QString failed = QString::fromUtf8("A impressora térmica não imprimiu: ");
    QTest::newRow("nothing listens") << "destino=tcp:127.0.0.1:{closed}" << failed + "a impressora em 127.0.0.1:{closed} recusou a conexão" << true;
    QTest::newRow("closes half way")
        << "destino=tcp:127.0.0.1:{half}" << failed + "a impressora em 127.0.0.1:{half} fechou a conexão antes de receber o trabalho inteiro" << true;
    QTest::newRow("never reads") << "destino=tcp:127.0.0.1:{silent}\ntempo_limite_ms=300" << failed + "a impressora em 127.0.0.1:{silent} " << true;
    QTest::newRow("no such device") << "destino={dir}/lp0" << failed + "o dispositivo {dir}/lp0 não existe" << true;
    QTest::newRow("a relative device path")
        << "destino=lp0" << QString::fromUtf8("Configuração da impressora em {dir}/mesa-|.ini [Impressora]: destino=\"lp0\" deve ser") << false;
}

void TstCupomThermal::failuresLeaveThePreviewOpen()
{
    QFETCH(QString, settings);
    QFETCH(QString, text);
    QFETCH(bool, sending);
    ReceiptShop shop;
    quint16 closedPort;
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        closedPort = closed.serverPort();
    }
    Listener half(Listener::ClosesHalfWay);
    Listener silent(Listener::NeverReads);
    const auto filled = [&](QString t) {
        return t.replace("{closed}", QString::number(closedPort))
            .replace("{half}", QString::number(half.port()))
            .replace("{silent}", QString::number(silent.port()))
            .replace("{dir}", m_dir.path());
    };
    // Several pages' worth, more than the system's buffers hold.
    shop.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
              "INSERT INTO itens (Numero, Produto, Quantidade, Valor) SELECT 12345, 1, 1, 0.75 FROM n");
    vqtest::Shop::reopen(shop.dados->tbItens);
    setPrinter("[Impressora]\ntipo=escpos\n" + filled(settings) + "\n");

    Listener printer(Listener::ReadsAll);
    QSignalSpy failed(&sender(), &JobSender::failed);
    QSignalSpy sent(&sender(), &JobSender::sent);
    auto box = vqtest::answerMessageBox(QMessageBox::Ok, 10000);
    const bool stillOpen = printFromPreview([&] {
        QVERIFY(vqtest::waitUntil([&] { return box->seen; }, 10000));
        QCOMPARE(box->icon, QMessageBox::Critical);
        // The box's text begins with the first part of `text`; its other parts ("|") follow.
        const QStringList parts = filled(text).split(u'|');
        QVERIFY2(box->text.startsWith(parts.first()), qPrintable(box->text));
        for (const QString& part : parts.mid(1))
            QVERIFY2(box->text.contains(part), qPrintable(box->text));
        QVERIFY(openPreview());
        // Put right, the settings serve at the next press, from the same preview.
        setPrinter(QStringLiteral("[Impressora]\ntipo=escpos\ndestino=tcp:127.0.0.1:%1\n").arg(printer.port()));
        QTest::mouseClick(openPreview()->findChild<QToolButton*>("btPrint"), Qt::LeftButton);
        QVERIFY(sent.wait(5000));
    });
    QVERIFY(stillOpen);
    QCOMPARE(failed.size(), sending ? 1 : 0);
    QTRY_VERIFY(vqtest::decodeEscPos(printer.received).image.height() > 0);
}

void TstCupomThermal::withoutAPrinterSectionThePrintDialogServes()
{
    ReceiptShop shop;
    const auto pages = [] { return FmCupom->generate(); };
    qputenv("VORQUELL_MESA", QFile::encodeName(m_dir.filePath("nenhum.ini")));
    QVERIFY(!FmCupom->deskPrinter()->print(pages));
    setPrinter({});
    QVERIFY(!FmCupom->deskPrinter()->print(pages));
    // A section that names no printer this program drives is an error, never the dialog.
    setPrinter("[Impressora]\ntipo=zebra\ndestino=tcp:127.0.0.1:9100\n");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, FmCupom->deskPrinter()->print(pages));
    QCOMPARE(sender().pending(), 0);
}

VQ_UI_TEST_MAIN(TstCupomThermal)
#include "tst_cupom_thermal.moc"
