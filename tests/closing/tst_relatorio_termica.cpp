// The narrow closing report printed to the desk's ESC/POS printer, a listener of the test's own
// on loopback, as the receipt is: the job's raster is the report's pages dot for dot, and no
// print dialog is asked for.
#include "closing/Relatorio.h"
#include "platform/report/RollImage.h"
#include "tests/closing/Fixture.h"
#include "tests/printer/EscPosDecoder.h"
#include "tests/printer/Listener.h"
#include "tests/support/UiTestMain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vqtest;

class TstRelatorioTermica : public QObject {
    Q_OBJECT
private slots:
    void narrowReportGoesToTheReceiptPrinter()
    {
        QTemporaryDir dir;
        Listener printer(Listener::ReadsAll);
        const QString settings = dir.filePath("mesa.ini");
        QFile f(settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Impressora]\ntipo=escpos\ndestino=tcp:127.0.0.1:%1\n").arg(printer.port()).toUtf8());
        f.close();
        qputenv("VORQUELL_MESA", QFile::encodeName(settings));

        Shop shop;
        insertFixture(shop.dados->BancodeDados->connection());
        TRelatorioFechamento r{TRelatorioFechamento::Papel::Estreito};
        // The job and the rendering it is compared with are made at different moments.
        r.QrFechamento->setClock([] { return QDateTime(QDate(2024, 5, 17), QTime(22, 30, 0)); });
        r.setFiguras(calcularFiguras(shop.dados->BancodeDados->connection(), fixtureDay, fixtureDay), "Padaria Estrela");
        QVERIFY(r.deskPrinter());
        QSignalSpy sent(&r.deskPrinter()->sender(), &escpos::JobSender::sent);
        r.QrFechamento->print();
        QVERIFY(!QApplication::activeModalWidget()); // no print dialog
        QVERIFY(sent.wait(5000));
        QTRY_VERIFY(!printer.received.isEmpty());
        const DecodedJob job = decodeEscPos(printer.received);
        QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
        const QString difference = imageDifference(job.image, report::rollImage(r.generate(), 576, 8));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

VQ_UI_TEST_MAIN(TstRelatorioTermica)
#include "tst_relatorio_termica.moc"
