// Every command of the program by keys alone. Each button of the main window, the order window,
// the registers (in both their layouts) and the client search is pressed by its Alt+letter or
// its function key, and each window's controls are all reached by Tab, and by Ctrl+Tab out of a
// grid that claims Tab. Then the new keys' own commands run as an operator uses them: F1, F6,
// F7, and F3 in the order window.
#include "app/Global.h"
#include "desk/Sobre.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/dbaware/DBLookupComboBox.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/UiTestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <sqlite3.h>

using namespace vqtest;

namespace {

ui::TForm* window(const QString& name)
{
    for (ui::TForm* w : {static_cast<ui::TForm*>(fmPrincipal), static_cast<ui::TForm*>(fmPedidos),
                         static_cast<ui::TForm*>(fmProdutos), static_cast<ui::TForm*>(fmClientes),
                         static_cast<ui::TForm*>(FmBuscaCli)})
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// A register shows its data panel in place of its command panel while a row is edited.
void showLayout(ui::TForm* w, bool editing)
{
    if (auto* cadastro = qobject_cast<TCadastro*>(w)) {
        cadastro->PainelControle->setVisible(!editing);
        cadastro->PainelDados->setVisible(editing);
    }
}

bool inGrid(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<ui::TDBGrid*>(w))
            return true;
    return false;
}

// The key a button answers to: the Alt+letter its caption marks, else the key its tool tip
// names ("Manutenção Produtos (F6)").
QKeySequence keyOf(const QAbstractButton* button)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
    if (!mnemonic.isEmpty())
        return mnemonic;
    const QRegularExpressionMatch named = QRegularExpression(QStringLiteral("\\(([^()]+)\\)$")).match(button->toolTip());
    return named.hasMatch() ? QKeySequence::fromString(named.captured(1), QKeySequence::NativeText) : QKeySequence();
}

void showAlone(ui::TForm* w)
{
    w->show();
    w->activateWindow();
    QVERIFY(waitUntil([w] { return QApplication::activeWindow() == w; }, 3000));
}

// The controls of `w` that taking the focus by Tab, or by Ctrl+Tab out of a grid, never reaches.
QStringList missedByTab(ui::TForm* w)
{
    QSet<QWidget*> controls;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisibleTo(w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !c->focusProxy()
            && !inGrid(c->parentWidget()))
            controls << c;
    if (controls.isEmpty())
        return {"no control takes the focus"};
    QSet<QWidget*> reached;
    for (int i = 0; i < 3 * controls.size() && reached != controls; ++i) {
        QWidget* now = focused();
        for (QWidget* c : controls)
            if (c == now || c->isAncestorOf(now))
                reached << c;
        key(Qt::Key_Tab, inGrid(now) ? Qt::ControlModifier : Qt::NoModifier);
    }
    QStringList missed;
    for (QWidget* c : controls)
        if (!reached.contains(c))
            missed << c->objectName() + " (" + c->metaObject()->className() + ")";
    return missed;
}

}

class TstKeys : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        const QStringList left = takeModalLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));
    }
    void windows_data();
    void everyButtonIsPressedByItsKey_data() { windows_data(); }
    void everyButtonIsPressedByItsKey();
    void everyControlIsReachedByTab_data() { windows_data(); }
    void everyControlIsReachedByTab();
    void f1ShowsTheAboutBox();
    void f6AndF7OpenTheRegisters();
    void f3SearchesTheClientInTheOrderWindow();
};

void TstKeys::windows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("editing");
    QTest::newRow("main window") << "fmPrincipal" << false;
    QTest::newRow("order window") << "fmPedidos" << false;
    QTest::newRow("products, browsing") << "fmProdutos" << false;
    QTest::newRow("products, editing") << "fmProdutos" << true;
    QTest::newRow("clients, browsing") << "fmClientes" << false;
    QTest::newRow("clients, editing") << "fmClientes" << true;
    QTest::newRow("client search") << "FmBuscaCli" << false;
}

// The buttons' own handlers are cut off: only that the key presses the button is under test.
void TstKeys::everyButtonIsPressedByItsKey()
{
    QFETCH(QString, name);
    QFETCH(bool, editing);
    Program program;
    ui::TForm* w = window(name);
    QVERIFY(w);
    showLayout(w, editing);
    showAlone(w);
    QStringList pressed;
    for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(w) || inGrid(button)) // a grid's corner button is its own
            continue;
        const QKeySequence key = keyOf(button);
        QVERIFY2(!key.isEmpty(), qPrintable(button->objectName() + " " + button->metaObject()->className() + " in " + button->parentWidget()->metaObject()->className() + " has no key"));
        if (key == QKeySequence(Qt::ALT | Qt::Key_F4)) {
            // The window manager's close: "Finaliza" closes the main window as it does.
            QCOMPARE(button->objectName(), QString("btFim"));
            continue;
        }
        QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(focused(), key[0].key(), key[0].keyboardModifiers());
        QVERIFY2(clicked.count() == 1 || clicked.wait(1000), qPrintable(button->objectName() + " by " + key.toString()));
        pressed << button->objectName() + " " + key.toString();
    }
    QVERIFY(!pressed.isEmpty());
    qInfo("%s", qPrintable(pressed.join(", ")));
    w->hide();
}

void TstKeys::everyControlIsReachedByTab()
{
    QFETCH(QString, name);
    QFETCH(bool, editing);
    Program program;
    ui::TForm* w = window(name);
    QStringList missed{"not run"};
    if (w == fmPedidos) {
        // Leaving its header stores the order: the window is opened on a new one, and given up.
        program.showMain();
        auto seen = answerNextModal([&](QWidget*) {
            missed = missedByTab(w);
            alt('d');
        });
        alt('n');
        QVERIFY(waitUntil([&] { return seen->seen && !QApplication::activeModalWidget(); }, 5000));
    } else {
        showLayout(w, editing);
        showAlone(w);
        missed = missedByTab(w);
        w->hide();
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(", ")));
}

void TstKeys::f1ShowsTheAboutBox()
{
    Program program;
    program.showMain();
    // Closed once by Esc, once by Enter and once by its button's Alt+F.
    for (const auto& close : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_Return, Qt::NoModifier},
                              std::pair{Qt::Key_F, Qt::AltModifier}}) {
        auto seen = answerNextModal([&](QWidget* box) {
            QCOMPARE(box->findChild<QLabel*>("lbVersoes")->text(),
                     QString("Versão %1\nSQLite %2\nQt %3").arg(VQ_PROJECT_VERSION, sqlite3_libversion(), qVersion()));
            key(close.first, close.second);
        });
        key(Qt::Key_F1);
        QVERIFY(waitUntil([&] { return seen->seen && !QApplication::activeModalWidget(); }, 3000));
        QCOMPARE(seen->title, QString("Sobre"));
        QCOMPARE(seen->objectName, QString("fmSobre"));
        QCOMPARE(seen->modality, Qt::ApplicationModal);
    }
    QCOMPARE(fmPrincipal->findChildren<TfmSobre*>().size(), 1); // made once, kept
}

void TstKeys::f6AndF7OpenTheRegisters()
{
    Program program;
    program.showMain();
    QCOMPARE(fmPrincipal->btProdutos->toolTip(), QString("Manutenção Produtos (F6)"));
    QCOMPARE(fmPrincipal->btClientes->toolTip(), QString("Manutenção Clientes (F7)"));
    QCOMPARE(fmPrincipal->btFim->toolTip(), QString("Finaliza (Alt+F4)"));
    for (const auto& [fkey, register_] : {std::pair{Qt::Key_F6, static_cast<QWidget*>(fmProdutos)},
                                          std::pair{Qt::Key_F7, static_cast<QWidget*>(fmClientes)}}) {
        Chamada.clear();
        auto seen = answerNextModal([&, register_ = register_](QWidget* w) {
            QCOMPARE(w, register_);
            alt('s'); // "&Saida"
        });
        key(fkey);
        QVERIFY(waitUntil([&] { return seen->seen && !QApplication::activeModalWidget(); }, 3000));
        QCOMPARE(Chamada, register_ == fmClientes ? QString("PRINCIPAL") : QString());
    }
    // Not while a modal window has the keyboard: F7 in the product register opens nothing.
    auto seen = answerNextModal([](QWidget*) {
        key(Qt::Key_F7);
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(fmProdutos));
        alt('s');
    });
    key(Qt::Key_F6);
    QVERIFY(waitUntil([&] { return seen->seen && !QApplication::activeModalWidget(); }, 3000));
    QVERIFY(!fmClientes->isVisible());
}

void TstKeys::f3SearchesTheClientInTheOrderWindow()
{
    Program program([](db::Connection& c) {
        c.exec("INSERT INTO clientes (Codigo, Nome, Telefone) VALUES (1, 'Ana', '555-1'), (2, 'Bruno', '555-2')");
    });
    program.showMain();
    QCOMPARE(fmPedidos->SpeedButton3->toolTip(), QString("Busca o cliente pelo telefone (F3)"));
    auto order = answerNextModal([](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(fmPedidos));
        key(Qt::Key_F3);
    });
    auto search = answerNextModal([](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(FmBuscaCli));
        QCOMPARE(Dados->tbClientes->IndexName(), QString("idxTelefone"));
        FmBuscaCli->Edit1->setFocus(); // where the operator types the number
        type("555-2");
        key(Qt::Key_Return); // "&Fechar", the default button
        // Back in the order window, which took the client found: give the order up.
        QTimer::singleShot(400, [] {
            QCOMPARE(fmPedidos->DBLookupComboBox1->text(), QString("Bruno"));
            alt('d');
        });
    });
    alt('n');
    QVERIFY(waitUntil([&] { return order->seen && search->seen && !QApplication::activeModalWidget(); }, 5000));
    QCOMPARE(Dados->tbClientes->IndexName(), QString());
}

VQ_UI_TEST_MAIN(TstKeys)
#include "tst_keys.moc"
