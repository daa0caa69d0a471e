// The closing window as the operator uses it: F8 on the main window's day, not modal, F5 and
// the pickers reading the figures again, the narrow report in the preview.
#include "closing/Fechamento.h"
#include "platform/report/PreviewPage.h"
#include "platform/report/QRPreview.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/SpeedButton.h"
#include "tests/closing/Fixture.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/UiTestMain.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace vqtest;

namespace {

void fixture(db::Connection& c) { insertFixture(c); }

bool shows(const QString& text)
{
    for (const auto& page : fmFechamento->pagina().pages)
        for (const auto& t : page)
            if (t.text == text)
                return true;
    return false;
}

report::TQRPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::TQRPreview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

}

class TstFechamento : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(takeModalLeftovers().isEmpty()); }

    void dayFromTheMainWindow()
    {
        Program program(fixture);
        program.showMain();
        fmPrincipal->DateTimePicker1->setDate(fixtureDay);
        key(Qt::Key_F8);
        QVERIFY(waitUntil([] { return fmFechamento->isVisible(); }));
        QVERIFY(!fmFechamento->isShowingModal());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(fmPrincipal->isEnabled());
        QCOMPARE(fmFechamento->dtDe->date(), fixtureDay);
        QCOMPARE(fmFechamento->dtAte->date(), fixtureDay);
        QCOMPARE(fmFechamento->figuras().pedidos, 7);
        QVERIFY(shows("Fechamento do Dia 17/05/2024"));

        // An order taken meanwhile at another desk shows after F5.
        Dados->BancodeDados->connection().exec("INSERT INTO pedidos (Numero, Data, Hora, Valor, Situacao) "
                                               "VALUES (200, '2024-05-17', '21:00:00', 10, TRUE)");
        fmFechamento->activateWindow();
        QVERIFY(waitUntil([] { return QApplication::activeWindow() == fmFechamento; }));
        QTest::keyClick(fmFechamento, Qt::Key_F5);
        QCOMPARE(fmFechamento->figuras().pedidos, 8);
        QCOMPARE(fmFechamento->figuras().liberados, 5);

        // A range: the days chart; the start moved past the end brings the end along.
        fmFechamento->dtAte->setDate(fixtureDay.addDays(2));
        QCOMPARE(fmFechamento->figuras().porDia.size(), size_t(3));
        QVERIFY(shows("Fechamento de 17/05/2024 até 19/05/2024"));
        fmFechamento->dtDe->setDate(fixtureDay.addDays(5));
        QCOMPARE(fmFechamento->dtAte->date(), fixtureDay.addDays(5));
        QCOMPARE(fmFechamento->figuras().pedidos, 0);
        QVERIFY(shows("Fechamento do Dia 22/05/2024"));

        // The screen shows the A4 page, painted by the report layer, every page in sight.
        QCOMPARE(fmFechamento->pagina().page.paperWidth, 210.0);
        const auto views = fmFechamento->findChildren<report::PreviewPage*>();
        QCOMPARE(views.size(), fmFechamento->pagina().pageCount());
        for (report::PreviewPage* v : views)
            QVERIFY(v->isVisible() && v->width() > 300);
    }

    // "Imprime Estreito" previews the narrow report of the figures shown; the window stays usable.
    void narrowPreview()
    {
        Program program(fixture);
        program.showMain();
        fmPrincipal->DateTimePicker1->setDate(fixtureDay);
        key(Qt::Key_F8);
        QVERIFY(waitUntil([] { return fmFechamento->isVisible(); }));
        double width = 0;
        int pedidos = 0;
        QTimer::singleShot(0, [&] {
            QVERIFY(waitUntil([] { return openPreview() && openPreview()->model().pageCount() > 0; }));
            width = openPreview()->model().page.paperWidth;
            pedidos = fmFechamento->figuras().pedidos;
            openPreview()->close();
        });
        click(fmFechamento->btEstreito);
        QVERIFY(waitUntil([] { return !openPreview(); }));
        QCOMPARE(width, 101.6);
        QCOMPARE(pedidos, 7);
    }

    // While a report's preview is open, another day chosen in the window changes the window's
    // pages, not the report's: printing from the preview prints the day it shows.
    void openPreviewKeepsItsDay()
    {
        Program program(fixture);
        program.showMain();
        fmPrincipal->DateTimePicker1->setDate(fixtureDay);
        key(Qt::Key_F8);
        QVERIFY(waitUntil([] { return fmFechamento->isVisible(); }));
        QDate printed, shown;
        QTimer::singleShot(0, [&] {
            QVERIFY(waitUntil([] { return openPreview() && openPreview()->model().pageCount() > 0; }));
            fmFechamento->dtDe->setDate(fixtureDay.addDays(1));
            click(fmFechamento->btA4); // the open preview to the front
            printed = fmFechamento->QrA4->figuras().de;
            shown = fmFechamento->figuras().de;
            openPreview()->close();
        });
        click(fmFechamento->btA4);
        QVERIFY(waitUntil([] { return !openPreview(); }));
        QCOMPARE(shown, fixtureDay.addDays(1));
        QCOMPARE(printed, fixtureDay);
    }

    // "Exportar" into a folder picked in the file dialog; a second export there asks first.
    void exportFromTheWindow()
    {
        Program program(fixture);
        program.showMain();
        fmPrincipal->DateTimePicker1->setDate(fixtureDay);
        key(Qt::Key_F8);
        QVERIFY(waitUntil([] { return fmFechamento->isVisible(); }));
        QTemporaryDir dir;
        const auto pick = [&dir](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            // The folder typed in the dialog's name field, as an operator may.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            name->setText(dir.path());
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        };
        auto seen = answerNextModal(pick);
        click(fmFechamento->btExporta);
        QVERIFY(waitUntil([] { return !fmFechamento->lbExportado->text().isEmpty(); }));
        QCOMPARE(seen->title, QString("Exportar para a pasta"));
        QCOMPARE(fmFechamento->lbExportado->text(), QString("7 pedidos, 9 itens e 1 clientes exportados"));
        QVERIFY(QFile::exists(dir.filePath("clientes.csv")));

        // Other days' files there are kept on No, replaced on Yes.
        fmFechamento->dtAte->setDate(fixtureDay.addDays(2));
        const QByteArray before = [&] {
            QFile f(dir.filePath("pedidos.csv"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        answerNextModal(pick);
        auto no = answerMessageBox(QMessageBox::No);
        click(fmFechamento->btExporta);
        QVERIFY(waitUntil([no] { return no->seen; }));
        QVERIFY2(no->text.contains("Substituí-los?"), qPrintable(no->text));
        QFile f(dir.filePath("pedidos.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        answerNextModal(pick);
        auto yes = answerMessageBox(QMessageBox::Yes);
        click(fmFechamento->btExporta);
        QVERIFY(waitUntil([] { return fmFechamento->lbExportado->text().startsWith("8 pedidos"); }));
        QVERIFY(yes->seen);
    }
};

VQ_UI_TEST_MAIN(TstFechamento)
#include "tst_fechamento.moc"
