#pragma once
#include "tests/support/Shop.h"

#include <QTest>
#include <QWidget>

namespace dbcontrols {

using vqtest::Shop;

// A window that has the keyboard, for the controls under test to live in.
inline bool showActive(QWidget& window)
{
    window.resize(400, 200);
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

}
