/*
 * Follows forms through showing, closing and showing again, modally and not, and checks their
 * position, frame and the end of the program. A modal test registers its answer first, because
 * showModal() returns only when the form has closed; the answer runs during that showing, acts as
 * the operator and closes the form, and the outcome is checked afterwards. The main form is set
 * for the whole application, so the tests that set one put it back to null at their end.
 */
#include "platform/ui/Form.h"
#include "platform/ui/SpeedButton.h"
#include "tests/support/UiTestMain.h"
#include "tests/support/Wait.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

using namespace ui;

namespace {

// A small form with two edits and an exit button. It counts its show and close handlers, so that a
// test can tell whether each ran exactly once per showing. The widgets are children of the form
// and are deleted with it.
class Register : public TForm {
public:
    Register()
    {
        // Created first, so it is the control expected to have the focus when the form is first
        // shown.
        name = new QLineEdit(this);
        name->setGeometry(10, 10, 200, 21);
        phone = new QLineEdit(this);
        phone->setGeometry(10, 40, 200, 21);
        exit = new TSpeedButton(QStringLiteral("&Saida"), this);
        exit->setGeometry(10, 70, 65, 20);
        // The button takes the same close() that a direct call uses, so the handlers run alike for
        // both.
        connect(exit, &QToolButton::clicked, this, &QWidget::close);
        setClientSize(300, 200);
    }
    QLineEdit* name;
    QLineEdit* phone;
    TSpeedButton* exit;
    int shows = 0;
    int closes = 0;

protected:
    void formShow() override { ++shows; }
    void formClose() override { ++closes; }
};

enum class Closing { Button, AltLetter, CloseCall, CloseBox };

// Closes the form in one of four ways. The form must be on screen, since windowHandle() is null
// for a widget without a native window. After Alt+letter the click comes later from the event
// loop, so the form may still be visible when this returns.
void closeBy(Closing way, Register* form)
{
    switch (way) {
    case Closing::Button:
        QTest::mouseClick(form->exit, Qt::LeftButton);
        break;
    case Closing::AltLetter:
        // Sent to the form and not to the button, so the letter S has to be resolved as the
        // shortcut of "&Saida".
        QTest::keyClick(form, Qt::Key_S, Qt::AltModifier);
        break;
    case Closing::CloseCall:
        form->close();
        break;
    case Closing::CloseBox:
        // Closes the native window below the widget, the path a request from the window's own
        // frame takes, instead of calling the widget's close().
        form->windowHandle()->close();
        break;
    }
}

// Focus arrives through events after the window is activated, so it is waited for, not read once.
// False means it did not arrive in the time waitUntil allows.
bool hasFocus(QWidget* widget)
{
    return vqtest::waitUntil([widget] { return widget->hasFocus(); });
}

}

Q_DECLARE_METATYPE(Closing)

class TstForms : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        const QStringList left = vqtest::takeModalLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    // However the operator closes it, the modal showing returns, the window's close handler
    // has run, and the window is only hidden: its contents and focused control wait for the
    // next showing.
    void modalShowingEndsOnEveryClose_data()
    {
        QTest::addColumn<Closing>("way");
        QTest::newRow("button") << Closing::Button;
        QTest::newRow("Alt+letter") << Closing::AltLetter;
        QTest::newRow("close()") << Closing::CloseCall;
        QTest::newRow("close box or Alt+F4") << Closing::CloseBox;
    }
    void modalShowingEndsOnEveryClose()
    {
        QFETCH(Closing, way);
        // Created on the heap and watched by a QPointer, which turns null if closing deletes the
        // form. A form on the stack could not show that difference.
        auto* form = new Register;
        const QPointer<Register> alive(form);
        // The answer runs in a lambda, where a failing QVERIFY leaves the lambda but not the test.
        // The flag carries the result out to be checked after showModal() returns.
        bool wasModal = false;
        vqtest::answerNextModal([&](QWidget*) {
            wasModal = form->isShowingModal() && QApplication::activeModalWidget() == form;
            QVERIFY(hasFocus(form->name));
            // Moves the focus off the first edit, so that the second showing can tell a kept focus
            // from one set anew on `name`.
            QTest::mouseClick(form->phone, Qt::LeftButton);
            QTest::keyClicks(form->phone, QStringLiteral("3333-4444"));
            closeBy(way, form);
        });
        form->showModal();
        QVERIFY(wasModal);
        QVERIFY(!form->isVisible());
        // Exactly one: a close that ran the handler twice, say once for the click and once for the
        // end of the modal showing, would fail here.
        QCOMPARE(form->closes, 1);
        QCOMPARE(form->windowModality(), Qt::NonModal);
        // A deletion asked for with deleteLater() is still only a queued event. Sending it now
        // makes the next check mean that no deletion was pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive);

        bool focusKept = false;
        // The second showing is closed in the same way, so each row also shows that this way of
        // closing leaves a form that can be shown again.
        vqtest::answerNextModal([&](QWidget*) {
            focusKept = hasFocus(form->phone);
            closeBy(way, form);
        });
        form->showModal();
        QVERIFY(focusKept);
        QCOMPARE(form->phone->text(), "3333-4444");
        QCOMPARE(form->shows, 2);
        QCOMPARE(form->closes, 2);
        // The form has no parent, so the test must delete it.
        delete form;
    }

    void otherWindowsTakeNoInputWhileModal()
    {
        TForm main;
        auto* command = new TSpeedButton(QStringLiteral("&Novo Pedido"), &main);
        command->setGeometry(10, 10, 120, 25);
        QSignalSpy commands(command, &QToolButton::clicked);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        // Declared after `main`, so it is destroyed before it.
        Register form;
        vqtest::answerNextModal([&](QWidget*) {
            // Through the platform, as the operator's click arrives; keys go to the window with
            // the focus, which is the modal one.
            QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {},
                              command->mapTo(&main, command->rect().center()));
            // Alt+N is the shortcut of the main window's button, sent here to the modal form. It
            // must not reach across to the other window.
            QTest::keyClick(&form, Qt::Key_N, Qt::AltModifier);
            QVERIFY(!command->isDown()); // an Alt+letter press shows at once, clicks later
            form.close();
        });
        form.showModal();
        QCOMPARE(commands.count(), 0);
        QVERIFY(QTest::qWaitForWindowActive(&main));

        // Repeats the very same click after the modal showing. That it counts now proves that the
        // earlier zero came from the modal form and not from a wrong position. The centre of the
        // button maps to (69, 22) in the window.
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {},
                          command->mapTo(&main, command->rect().center()));
        QCOMPARE(commands.count(), 1);
    }

    // A form already visible refuses a modal showing with std::logic_error, and its modality is
    // left as it was.
    void showingTwiceModallyFails()
    {
        Register form;
        form.show();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, form.showModal());
        QCOMPARE(form.windowModality(), Qt::NonModal);
    }

    // Centring applies at the first showing only; a designed position applies at every one.
    void positionAtShowing_data()
    {
        QTest::addColumn<TForm::Position>("position");
        QTest::newRow("screen centre") << TForm::Position::ScreenCenter;
        QTest::newRow("main window centre") << TForm::Position::MainFormCenter;
        QTest::newRow("designed") << TForm::Position::Designed;
    }
    void positionAtShowing()
    {
        QFETCH(TForm::Position, position);
        TForm main;
        main.setDesignedPosition(QPoint(40, 30));
        main.setClientSize(500, 400);
        main.show();
        // Set before the second form is shown, because centring on the main window needs to know
        // which one it is.
        TApplication::setMainForm(&main);
        Register form;
        const QPoint designed(235, 126);
        if (position == TForm::Position::Designed)
            form.setDesignedPosition(designed);
        else
            form.setPosition(position);

        form.show();
        const QPoint centre = position == TForm::Position::ScreenCenter
            ? QGuiApplication::primaryScreen()->availableGeometry().center()
            : main.frameGeometry().center();
        // Sizes are whole pixels, so centring a form whose size differs from the area by an odd
        // number is off by one half. The check lets the centre miss by one pixel in one direction,
        // but not in both.
        if (position == TForm::Position::Designed)
            QCOMPARE(form.frameGeometry().topLeft(), designed);
        else
            QVERIFY((form.frameGeometry().center() - centre).manhattanLength() <= 1);
        // Stands for the operator dragging the window. At the next showing a centred form stays at
        // (5, 7), while a designed one returns to (235, 126).
        form.move(5, 7);
        form.close();
        form.show();
        QCOMPARE(form.frameGeometry().topLeft(),
                 position == TForm::Position::Designed ? designed : QPoint(5, 7));
        TApplication::setMainForm(nullptr);
    }

    void frames_data()
    {
        // `resizable` tells whether a resize by the program takes effect: a dialog frame holds the
        // form at 612 by 433, the other two let it grow to 700 by 500.
        QTest::addColumn<TForm::BorderStyle>("style");
        QTest::addColumn<bool>("resizable");
        QTest::newRow("dialog frame") << TForm::BorderStyle::Dialog << false;
        QTest::newRow("sizeable") << TForm::BorderStyle::Sizeable << true;
        QTest::newRow("no frame") << TForm::BorderStyle::None << true;
    }
    void frames()
    {
        QFETCH(TForm::BorderStyle, style);
        QFETCH(bool, resizable);
        TForm form;
        form.setBorderStyle(style);
        form.setClientSize(612, 433);
        form.show();
        QCOMPARE(form.size(), QSize(612, 433));
        form.resize(700, 500);
        QCOMPARE(form.size() != QSize(612, 433), resizable);
        // Being resizable is not enough for a maximize button: the frameless row is resizable but
        // has no title bar to hold one, so the hint is expected for Sizeable alone.
        QCOMPARE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), resizable
                 && style == TForm::BorderStyle::Sizeable);
    }

    // Closing the main window ends the program at once, also from inside a nested loop such
    // as the one a non-modal preview runs.
    void closingMainWindowEndsProgram()
    {
        TForm main;
        TApplication::setMainForm(&main);
        main.show();
        // A second window that stays open. With it on screen, the program cannot end merely
        // because the last window was closed; the end must come from closing the main one.
        QWidget preview;
        preview.show();
        bool nestedLoopLeft = false;
        // Queued before exec() and run inside it. The handler starts its own loop, and the close
        // is queued to run within that inner loop.
        QTimer::singleShot(0, &preview, [&] {
            QEventLoop previewLoop;
            QTimer::singleShot(0, &main, &QWidget::close);
            previewLoop.exec();
            nestedLoopLeft = true;
        });
        // The exit code tells the two endings apart: 0 when closing the main window ended the
        // loop, 1 when this timer had to.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // never hang
        QCOMPARE(QCoreApplication::exec(), 0);
        // Set only after the inner exec() has returned, so it proves that the nested loop was left
        // too and not just the outer one.
        QVERIFY(nestedLoopLeft);
        QVERIFY(!main.isVisible());
        TApplication::setMainForm(nullptr);
    }
};

VQ_UI_TEST_MAIN(TstForms)
#include "tst_ui_forms.moc"
