// The telephone search puts the clients table in telephone order for its showing only: after
// it, whether it ended well or a step of it failed, the clients are in code order again, which
// the register's grid and the order window's name list rely on.
#include "platform/ui/SpeedButton.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/UiTestMain.h"

#include <QAbstractButton>
#include <QtTest>

using namespace vqtest;

namespace {

void clients(db::Connection& c)
{
    c.exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'Ana', 'Rua A', '555-0101'), "
           "(2, 'Bruno', 'Rua B', '333-0202')");
}

// The clients table taken away behind the program's back: the search's reading of it fails.
void hideClients(bool hidden)
{
    Dados->BancodeDados->connection().exec(hidden ? "ALTER TABLE clientes RENAME TO clientes_fora"
                                                  : "ALTER TABLE clientes_fora RENAME TO clientes");
}

// Opens the search by `press`, once to bind it and close it, then again with its table gone.
void failingSearch(const std::function<void()>& press)
{
    answerNextModal([](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(FmBuscaCli));
        alt('f');
    });
    press();
    QVERIFY(waitUntil([] { return !FmBuscaCli->isVisible(); }));
    QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow() != FmBuscaCli);
    QCoreApplication::processEvents(); // the caller repainted from the table while it was there
    hideClients(true);
    // Every error box the gap causes (the caller's grid may meet it too) is answered, the first
    // one after putting the table back.
    int told = 0;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&told] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->icon() != QMessageBox::Critical)
            return;
        if (told++ == 0)
            hideClients(false);
        box->button(QMessageBox::Ok)->click();
    });
    answering.start(20);
    press();
    QVERIFY(waitUntil([&told] { return told > 0; }));
    if (FmBuscaCli->isVisible())
        FmBuscaCli->close();
    QTRY_COMPARE(Dados->tbClientes->IndexName(), QString());
}

}

class TstSearchIndex : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(takeModalLeftovers().isEmpty()); }

    void fromClientRegister()
    {
        Program program(clients);
        program.showMain();
        answerNextModal([](QWidget*) {
            failingSearch([] { alt('p'); });
            alt('s');
        });
        click(fmPrincipal->btClientes);
        QVERIFY(waitUntil([] { return !fmClientes->isVisible(); }));
    }

    void fromOrderWindow()
    {
        Program program(clients);
        program.showMain();
        answerNextModal([](QWidget*) {
            failingSearch([] { click(fmPedidos->SpeedButton3); });
            alt('d');
        });
        fmPrincipal->DBGrid1->setFocus();
        alt('n');
        QVERIFY(waitUntil([] { return !fmPedidos->isVisible(); }));
    }
};

VQ_UI_TEST_MAIN(TstSearchIndex)
#include "tst_search_index.moc"
