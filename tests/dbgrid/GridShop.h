#pragma once
#include "platform/ui/dbaware/DBGrid.h"
#include "tests/support/Shop.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace dbgrid {

using vqtest::Shop;

// Where the operator's keys land: an open drop-down list, else the control with the focus.
inline QWidget* keyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::focusWidget();
}

// Shows the window the grid is in, active, with the keyboard in the grid.
inline bool showFocused(QWidget& window, QWidget* grid)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    grid->setFocus();
    return grid->hasFocus();
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyTarget(), key, modifiers);
}

inline void type(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(keyTarget(), c.toLatin1());
}

inline QRect cellRect(const ui::TDBGrid& grid, int row, int column)
{
    return grid.visualRect(grid.model()->index(row, column));
}

inline void click(ui::TDBGrid& grid, int row, int column)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cellRect(grid, row, column).center());
}

inline QString cell(const ui::TDBGrid& grid, int row, int column)
{
    return grid.model()->index(row, column).data().toString();
}

// The cell editor, while one is open and has the focus.
inline QLineEdit* cellEditor(const ui::TDBGrid& grid)
{
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return edit && grid.isAncestorOf(edit) ? edit : nullptr;
}

// The grid's current row is in sight.
inline bool currentInSight(const ui::TDBGrid& grid)
{
    return grid.viewport()->rect().intersects(grid.visualRect(grid.currentIndex()));
}

}
