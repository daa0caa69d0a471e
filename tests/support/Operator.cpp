#include "tests/support/Operator.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "tests/support/Wait.h"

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

void key(int k, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(focused(), Qt::Key(k), modifiers);
    QTest::qWait(40);
}

void type(const QString& text)
{
    for (QChar c : text)
        QTest::keyClicks(focused(), QString(c));
    QTest::qWait(40);
}

void alt(char letter)
{
    QTest::keyClick(focused(), letter, Qt::AltModifier);
    QTest::qWait(250);
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    QTest::qWait(40);
}

}
