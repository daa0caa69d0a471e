/*
 * Checks the boxes the program puts up: the error box for an exception thrown in a handler, and
 * the yes/no question, together with the title made from the executable's path. A window that
 * throws from a chosen handler supplies the errors. Because a box is modal and holds up the code
 * that opened it, each test registers the answer before it triggers anything; the answer records
 * what it saw, and the test reads that record once the box is gone.
 */
#include "platform/ui/Form.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SpeedButton.h"
#include "tests/support/UiTestMain.h"
#include "tests/support/Wait.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTimer>
#include <optional>
#include <stdexcept>

using namespace ui;

namespace {

// The ways into program code that the tests can make fail. AltLetter has no handler of its own: it
// ends in the same clicked() signal as Click.
enum class Entry { Click, AltLetter, KeyPress, Timer, Activation, Closing, Showing };

// A window whose every kind of entry from Qt can be made to fail.
class Failing : public TForm {
public:
    Failing()
    {
        button = new TSpeedButton(QStringLiteral("&Falha"), this);
        button->setGeometry(10, 10, 100, 25);
        connect(button, &QToolButton::clicked, this, [this] { fail(Entry::Click); });
        setClientSize(300, 200);
    }
    // Throws only when the handler that calls it is the chosen one. An empty `failAt` equals no
    // entry, so resetting it makes the window behave normally.
    void fail(Entry entry)
    {
        if (entry == failAt)
            throw std::runtime_error(message);
    }
    TSpeedButton* button;
    std::optional<Entry> failAt = Entry::Click;
    // Read at the moment of throwing, so a test may change it after the window is shown.
    std::string message = "falhou";

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Plain F is consumed here even when no failure is set for it; other keys keep the form's
        // own handling.
        if (event->key() == Qt::Key_F)
            fail(Entry::KeyPress);
        else
            TForm::keyPressEvent(event);
    }
    void formActivate() override { fail(Entry::Activation); }
    void formClose() override { fail(Entry::Closing); }
    void formShow() override { fail(Entry::Showing); }
};

}

Q_DECLARE_METATYPE(Entry)

class TstMessages : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        const QStringList left = vqtest::takeModalLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    // The rows spell out the rule: take the file name, drop the last extension, then write the
    // first letter in upper case and the rest in lower case. So "pedidos.v2.bin" loses just
    // ".bin", and "vorQuell System" becomes "Vorquell system".
    void programTitleFromExecutable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/vorquell" << "Vorquell";
        QTest::newRow("upper case, extension") << "C:/Loja/VORQUELL.EXE" << "Vorquell";
        QTest::newRow("only the last extension") << "/opt/vq/pedidos.v2.bin" << "Pedidos.v2";
        QTest::newRow("mixed case") << "/x/vorQuell System" << "Vorquell system";
    }
    void programTitleFromExecutable()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(programTitle(path), title);
    }

    void errorFromClickShowsStandardBox_data()
    {
        // Bytes and not a QString, because that is what an exception carries; the row with accents
        // checks that they are read as UTF-8.
        QTest::addColumn<QByteArray>("what");
        QTest::addColumn<QString>("shown");
        // "Above" and "below" compare the last character with the full stop, code 46. A higher
        // code gets a full stop added: slash is 47 and the digit 2 is 50. Blank (32), exclamation
        // mark (33) and closing parenthesis (41) are lower and stay as they are.
        QTest::newRow("letter gets a full stop") << QByteArray("abc") << "abc.";
        QTest::newRow("full stop stays") << QByteArray("abc.") << "abc.";
        QTest::newRow("exclamation is below") << QByteArray("abc!") << "abc!";
        QTest::newRow("parenthesis is below") << QByteArray("abc)") << "abc)";
        QTest::newRow("blank is below") << QByteArray("abc ") << "abc ";
        QTest::newRow("slash is above") << QByteArray("abc/") << "abc/.";
        QTest::newRow("digit is above") << QByteArray("pedido 12") << "pedido 12.";
        QTest::newRow("empty stays empty") << QByteArray("") << "";
        QTest::newRow("UTF-8 text") << QByteArray("Operação inválida") << "Operação inválida.";
        QTest::newRow("component and message")
            << QByteArray("tbPedidos: Dataset not in edit or insert mode")
            << "tbPedidos: Dataset not in edit or insert mode.";
    }
    void errorFromClickShowsStandardBox()
    {
        QFETCH(QByteArray, what);
        QFETCH(QString, shown);
        Failing window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.message = what.toStdString();

        // Must come before the click: the box opens inside mouseClick, which returns only after
        // the box has been answered.
        const auto box = vqtest::answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(window.button, Qt::LeftButton);
        QVERIFY(box->seen);
        QCOMPARE(box->objectName, "ErrorBox");
        QCOMPARE(box->text, shown);
        // The title follows the rule for executables, applied to the name of this test program.
        QCOMPARE(box->title, "Tst_ui_messages");
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, QStringList{"OK"});
        QCOMPARE(box->modality, Qt::ApplicationModal);
    }

    // Every way Qt enters the program's code passes the guard: the box shows the error and the
    // program goes on answering.
    void everyEntryIsGuarded_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::newRow("mouse click") << Entry::Click;
        QTest::newRow("Alt+letter") << Entry::AltLetter;
        QTest::newRow("key press") << Entry::KeyPress;
        QTest::newRow("timer") << Entry::Timer;
        QTest::newRow("activation") << Entry::Activation;
        QTest::newRow("closing") << Entry::Closing;
        QTest::newRow("modal showing") << Entry::Showing;
    }
    void everyEntryIsGuarded()
    {
        QFETCH(Entry, entry);
        Failing window;
        // Alt+letter reaches the window as a click, so the failure has to be set on Click; the
        // other entries stand for themselves.
        window.failAt = entry == Entry::AltLetter ? Entry::Click : entry;
        window.message = "falhou";
        // Registered before the window is shown, since in the activation row the first showing
        // already raises the error.
        const auto box = vqtest::answerMessageBox(QMessageBox::Ok);
        // The modal row leaves the window hidden, because its showing is what has to fail, and it
        // happens from the opener below.
        if (entry != Entry::Showing) {
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }

        switch (entry) {
        case Entry::Click:
            QTest::mouseClick(window.button, Qt::LeftButton);
            break;
        case Entry::AltLetter:
            QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
            break;
        case Entry::KeyPress:
            QTest::keyClick(&window, Qt::Key_F);
            break;
        case Entry::Timer:
            // The error is thrown from the event loop, which runs in the wait after the switch.
            // With the window as context, the timer would not fire once the window is gone.
            QTimer::singleShot(0, &window, [&window] { window.fail(Entry::Timer); });
            break;
        case Entry::Activation:
            break; // the first showing activated it
        case Entry::Closing:
            window.close();
            break;
        case Entry::Showing: {
            // The modal showing is started from a click, so the error of formShow() leaves
            // showModal() inside a handler that Qt called. The opener is a window of its own and
            // is gone at the end of this block.
            TSpeedButton opener(QStringLiteral("Abrir"), nullptr);
            connect(&opener, &QToolButton::clicked, &window, &TForm::showModal);
            opener.show();
            QVERIFY(QTest::qWaitForWindowActive(&opener));
            QTest::mouseClick(&opener, Qt::LeftButton);
            break;
        }
        }
        // The timer and the Alt+letter click come later from the event loop, so the box is waited
        // for and not expected at once.
        QVERIFY(vqtest::waitUntil([&] { return box->seen; }));
        QCOMPARE(box->text, "falhou.");

        // A failing close keeps the window up; a failing show leaves it hidden and not modal.
        QCOMPARE(window.isVisible(), entry != Entry::Showing);
        QCOMPARE(window.windowModality(), Qt::NonModal);
        // Clears the failure before the window is used again; otherwise the activation row would
        // raise its error once more.
        window.failAt.reset();
        // Shows that the program still works after the error: the window can be shown, and one
        // click is delivered exactly once.
        QSignalSpy clicks(window.button, &QToolButton::clicked);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(window.button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }

    void unknownErrorStillShowsBox()
    {
        Failing window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Removes the window's own click handler first, so the error comes from the new one. An
        // int has no what() text, so the test asks only that the box shows some message.
        disconnect(window.button, nullptr, &window, nullptr);
        connect(window.button, &QToolButton::clicked, &window, [] { throw 42; });
        const auto box = vqtest::answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(window.button, Qt::LeftButton);
        QVERIFY(box->seen);
        QCOMPARE(box->icon, QMessageBox::Critical);
        QVERIFY(!box->text.isEmpty());
    }

    void yesNoBox_data()
    {
        // A key of 0 stands for closing the window by its frame, since no key is pressed in that
        // row.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("consent");
        QTest::newRow("Yes") << int(Qt::Key_S) << true;
        QTest::newRow("No") << int(Qt::Key_N) << false;
        QTest::newRow("Enter takes the default, Yes") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
        QTest::newRow("close box") << 0 << false;
    }
    void yesNoBox()
    {
        QFETCH(int, key);
        QFETCH(bool, consent);
        // `key` is captured by value. S and N need Alt because they are the marked letters of the
        // buttons "&Sim" and "&Não"; Enter and Esc are sent plain.
        const auto box = vqtest::answerNextModal([key](QWidget* window) {
            if (key == 0)
                window->windowHandle()->close();
            else if (key == Qt::Key_S || key == Qt::Key_N)
                QTest::keyClick(window, Qt::Key(key), Qt::AltModifier);
            else
                QTest::keyClick(window, Qt::Key(key));
        });
        // askYesNo() returns only after the answer above has closed the box, so its result and the
        // record belong to the same showing. Closing by Esc or by the frame counts as no.
        QCOMPARE(askYesNo(QStringLiteral("Deseja Liberar o Pedido Número [12]"),
                          QStringLiteral("Liberação de Pedidos")),
                 consent);
        QVERIFY(box->seen);
        QCOMPARE(box->objectName, "YesNoBox");
        QCOMPARE(box->title, "Liberação de Pedidos");
        QCOMPARE(box->text, "Deseja Liberar o Pedido Número [12]");
        QCOMPARE(box->icon, QMessageBox::NoIcon);
        QCOMPARE(box->modality, Qt::ApplicationModal);
        // The order of buttons in a message box depends on the platform's style, so the captions
        // are sorted before they are compared.
        QStringList buttons = box->buttons;
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"&Não", "&Sim"}));
    }
};

VQ_UI_TEST_MAIN(TstMessages)
#include "tst_ui_messages.moc"
