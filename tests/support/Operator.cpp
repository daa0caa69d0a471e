/*
 * Plays keys and clicks into the focused widget through QTest, then waits in settle() for their
 * effects. Each step looks the focus up afresh, so a sequence follows it from control to control
 * and window to window.
 */
#include "tests/support/Operator.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "tests/support/Wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace vqtest {

QWidget* focused()
{
    if (!QApplication::activeWindow()) {
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            window = ui::TApplication::mainForm();
        if (window) {
            window->activateWindow();
            waitUntil([] { return QApplication::activeWindow() != nullptr; }, 1000);
        }
    }
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : QApplication::activeWindow();
}

void settle()
{
    // Events already posted may press a button, so they run before the buttons are looked at.
    QCoreApplication::processEvents();
    // A button pressed by animateClick() stays down until its timer fires. After 2 s the wait ends
    // without reporting it.
    waitUntil([] {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (const QAbstractButton* b : top->findChildren<QAbstractButton*>())
                if (b->isDown())
                    return false;
        return true;
    }, 2000);
    QCoreApplication::processEvents();
}

void key(int k, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(focused(), Qt::Key(k), modifiers);
    settle();
}

void type(const QString& text)
{
    // The focus is asked for again at each character, since one keystroke may move it.
    for (QChar c : text)
        QTest::keyClicks(focused(), QString(c));
    settle();
}

void alt(char letter)
{
    QTest::keyClick(focused(), letter, Qt::AltModifier);
    settle();
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    settle();
}

}
