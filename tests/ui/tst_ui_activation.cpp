#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/support/UiTestMain.h"
#include "tests/support/Wait.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QMessageBox>
#include <QWindow>
#include <stdexcept>

using namespace ui;

namespace {

class Counting : public TForm {
public:
    int activations = 0;

protected:
    void formActivate() override { ++activations; }
};

// Waits until the platform has given `window` the focus and its activation, if any, has run.
bool focusSettlesOn(QWidget* window)
{
    const bool focused = vqtest::waitUntil(
        [window] { return QGuiApplication::focusWindow() == window->windowHandle(); });
    QCoreApplication::sendPostedEvents();
    return focused;
}

// Gives the focus to `window` as the window manager does when the operator clicks it.
bool clickInto(QWidget* window)
{
    window->activateWindow();
    return focusSettlesOn(window);
}

enum class Visit { ClosedAgain, LeftOpen };
enum class Excursion {
    ModalByButton,
    ModalByCloseBox,
    ErrorBox,
    YesNoBox,
    DeletedMessageBox,
    DialogExec,
    OtherProgram,
    CalendarPopup,
};

}

Q_DECLARE_METATYPE(Visit)
Q_DECLARE_METATYPE(Excursion)

class TstActivation : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        const QStringList left = vqtest::takeModalLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    void firstShowingActivates()
    {
        Counting desk;
        desk.show();
        QVERIFY(focusSettlesOn(&desk));
        QCOMPARE(desk.activations, 1);
    }

    // A first showing counts even when a modal box had the focus before it.
    void firstShowingActivatesAfterErrorBox()
    {
        Counting desk;
        vqtest::answerMessageBox(QMessageBox::Ok);
        showErrorBox(QStringLiteral("Alias não encontrado"));
        desk.show();
        QVERIFY(focusSettlesOn(&desk));
        QCOMPARE(desk.activations, 1);
    }

    // Coming back from a non-modal window (the receipt preview) activates the desk each time,
    // whether that window was closed or the operator clicked back while it stays open.
    void returnFromNonModalWindowActivates_data()
    {
        QTest::addColumn<Visit>("visit");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("window closed") << Visit::ClosedAgain << false;
        QTest::newRow("window left open") << Visit::LeftOpen << false;
        QTest::newRow("dialog shown with show(), closed") << Visit::ClosedAgain << true;
        QTest::newRow("dialog shown with show(), left open") << Visit::LeftOpen << true;
    }
    void returnFromNonModalWindowActivates()
    {
        QFETCH(Visit, visit);
        QFETCH(bool, dialog);
        Counting desk;
        desk.show();
        QVERIFY(focusSettlesOn(&desk));
        std::unique_ptr<QWidget> preview = dialog ? std::make_unique<QDialog>()
                                                  : std::make_unique<QWidget>();
        for (int round = 1; round <= 2; ++round) {
            preview->show();
            QVERIFY(clickInto(preview.get()));
            QCOMPARE(desk.activations, round);
            if (visit == Visit::ClosedAgain) {
                preview->close();
                desk.activateWindow();
            } else {
                desk.activateWindow();
            }
            QVERIFY(focusSettlesOn(&desk));
            QCOMPARE(desk.activations, round + 1);
        }
    }

    // Neither a modal window nor a message box closing, nor a trip to another program, nor a
    // popup of the desk's own controls, counts as the focus entering the desk.
    void returnFromModalOrElsewhereDoesNotActivate_data()
    {
        QTest::addColumn<Excursion>("excursion");
        QTest::newRow("modal window, closed by button") << Excursion::ModalByButton;
        QTest::newRow("modal window, close box") << Excursion::ModalByCloseBox;
        QTest::newRow("error box") << Excursion::ErrorBox;
        QTest::newRow("yes/no box") << Excursion::YesNoBox;
        QTest::newRow("message box deleted on closing") << Excursion::DeletedMessageBox;
        QTest::newRow("dialog exec()") << Excursion::DialogExec;
        QTest::newRow("another program") << Excursion::OtherProgram;
        QTest::newRow("calendar popup") << Excursion::CalendarPopup;
    }
    void returnFromModalOrElsewhereDoesNotActivate()
    {
        QFETCH(Excursion, excursion);
        Counting desk;
        desk.setClientSize(400, 300);
        auto* picker = new TDateTimePicker(&desk);
        picker->setGeometry(10, 10, 200, 21);
        desk.show();
        QVERIFY(focusSettlesOn(&desk));
        QCOMPARE(desk.activations, 1);

        Counting modal;
        switch (excursion) {
        case Excursion::ModalByButton:
        case Excursion::ModalByCloseBox:
            vqtest::answerNextModal([&](QWidget*) {
                if (excursion == Excursion::ModalByButton)
                    modal.close();
                else
                    modal.windowHandle()->close();
            });
            modal.showModal();
            break;
        case Excursion::ErrorBox:
            vqtest::answerMessageBox(QMessageBox::Ok);
            TApplication::showException(std::runtime_error("falhou"));
            break;
        case Excursion::YesNoBox:
            vqtest::answerMessageBox(QMessageBox::Yes);
            askYesNo(QStringLiteral("Deseja?"), QStringLiteral("Pergunta"));
            break;
        case Excursion::DeletedMessageBox:
            vqtest::answerMessageBox(QMessageBox::Ok);
            QMessageBox::information(&desk, QStringLiteral("Aviso"), QStringLiteral("Pronto"));
            desk.activateWindow();
            break;
        case Excursion::DialogExec: {
            QDialog dialog;
            vqtest::answerNextModal([&](QWidget*) { dialog.reject(); });
            dialog.exec();
            desk.activateWindow();
            break;
        }
        case Excursion::OtherProgram:
            // The offscreen platform has no other programs: report, as a desktop does, the
            // focus leaving for no window of ours and coming back.
            emit qGuiApp->focusWindowChanged(nullptr);
            emit qGuiApp->focusWindowChanged(desk.windowHandle());
            break;
        case Excursion::CalendarPopup: {
            const QDate chosen = picker->date();

            QTest::mouseClick(picker, Qt::LeftButton, {},
                              QPoint(picker->width() - 6, picker->height() / 2));
            QCalendarWidget* calendar = picker->calendarWidget();
            QVERIFY(focusSettlesOn(calendar->window()));
            QTest::keyClick(calendar, Qt::Key_Escape);
            QVERIFY(vqtest::waitUntil([calendar] { return !calendar->isVisible(); }));
            QCOMPARE(picker->date(), chosen);
            break;
        }
        }
        QVERIFY(focusSettlesOn(&desk));
        QCOMPARE(desk.activations, 1);
    }

    // The rule holds for every window: a modal one is activated by the focus coming from the
    // desk at each showing, not by a message box of its own closing.
    void modalWindowActivatesAtEachShowing()
    {
        Counting desk;
        desk.show();
        QVERIFY(focusSettlesOn(&desk));
        Counting modal;
        for (int round = 1; round <= 2; ++round) {
            vqtest::answerNextModal([&](QWidget*) {
                QVERIFY(focusSettlesOn(&modal));
                QCOMPARE(modal.activations, round);
                vqtest::answerMessageBox(QMessageBox::No);
                askYesNo(QStringLiteral("Deseja?"), QStringLiteral("Pergunta"));
                QVERIFY(focusSettlesOn(&modal));
                QCOMPARE(modal.activations, round);
                modal.close();
            });
            modal.showModal();
        }
        QVERIFY(focusSettlesOn(&desk));
        QCOMPARE(desk.activations, 1);
    }
};

VQ_UI_TEST_MAIN(TstActivation)
#include "tst_ui_activation.moc"
