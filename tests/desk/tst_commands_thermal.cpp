// Releasing an order and printing its receipt on the desk's thermal printer when that printer
// fails: the release stays stored, the error is one box, and the preview stays open until the
// operator closes it, after which the main window answers as before.
#include "platform/report/QRPreview.h"
#include "tests/support/Modal.h"
#include "tests/support/Program.h"
#include "tests/support/Shop.h"
#include "tests/support/UiTestMain.h"

#include <QFile>
#include <QMessageBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Runs one release with printing against a receipt printer address that refuses connections. The
// settings file and its environment variable are in place before Program is built, and the three
// box answers are armed before Alt+L is pressed. A timer acts as the operator at the preview: it
// presses print, waits for the error, notes whether the preview is still open and closes it.
// Afterwards the test checks the error text, the stored release and the list.
void orders(db::Connection& c)
{
    c.exec("INSERT INTO clientes (Codigo, Nome, Telefone) VALUES (1, 'Ana', '555')");
    c.exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5)");
    c.exec("INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor, Situacao) VALUES "
           "(1234, '2024-05-17', '10:00:00', 1, 5, NULL)");
    c.exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (1234, 1, 2, 2.5)");
}

report::TQRPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::TQRPreview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

}

class TstCommandsThermal : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(vqtest::takeModalLeftovers().isEmpty()); }
    void aPrinterThatFailsLeavesTheReleaseDone();
};

void TstCommandsThermal::aPrinterThatFailsLeavesTheReleaseDone()
{
    QTemporaryDir dir;
    quint16 port;
    {
        // Listening gets a free port from the system; leaving the block closes the server, so a
        // connection to that port is refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        port = closed.serverPort();
    }
    const QString mesa = dir.filePath("mesa.ini");
    QFile f(mesa);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Impressora]\ntipo=escpos\ndestino=tcp:127.0.0.1:%1\n").arg(port).toUtf8());
    f.close();
    qputenv("VORQUELL_MESA", QFile::encodeName(mesa));

    Program program(orders);
    program.showMain();
    auto release = vqtest::answerMessageBox(QMessageBox::Yes);
    auto print = vqtest::answerMessageBox(QMessageBox::Yes);
    auto error = vqtest::answerMessageBox(QMessageBox::Ok, 10000);
    // Set inside the timer's lambda before it closes the preview, so the value is final once the
    // wait below has seen the preview gone.
    bool openAfterTheError = false;
    auto* pressPrint = new QTimer(this);
    connect(pressPrint, &QTimer::timeout, this, [&, pressPrint] {
        report::TQRPreview* preview = openPreview();
        if (!preview)
            return;
        // Stopped before the click, because the wait below runs the event loop and another timeout
        // would press print again.
        pressPrint->stop();
        QTest::mouseClick(preview->findChild<QToolButton*>("btPrint"), Qt::LeftButton);
        // Visibility is read after the error was seen and before the test itself closes the
        // preview.
        openAfterTheError = vqtest::waitUntil([&] { return error->seen; }, 10000) && preview->isVisible();
        preview->close();
        fmPrincipal->activateWindow();
    });
    pressPrint->start(50);
    fmPrincipal->DBGrid1->setFocus();
    QTest::keyClick(fmPrincipal->DBGrid1, 'l', Qt::AltModifier);
    QVERIFY(vqtest::waitUntil([&] { return error->seen && !openPreview(); }, 15000));
    delete pressPrint;

    QVERIFY(release->seen && print->seen);
    QVERIFY(openAfterTheError);
    QVERIFY2(error->text.contains(QString::fromUtf8("recusou a conexão")), qPrintable(error->text));
    // The release was stored before printing began, and the printer's failure must not take it
    // back.
    QCOMPARE(vqtest::number("SELECT COALESCE(Situacao, 0) FROM pedidos WHERE Numero = 1234"), 1.0);
    // Back at the list, which shows the release once read again.
    QVERIFY(vqtest::waitUntil(
        [] { return Program::column(fmPrincipal->DBGrid1, QString::fromUtf8("Situação")).value(0) == "LIBERADO"; }));
    // The variable belongs to the whole process and would otherwise outlast this test.
    qunsetenv("VORQUELL_MESA");
}

VQ_UI_TEST_MAIN(TstCommandsThermal)
#include "tst_commands_thermal.moc"
