/*
 * Lays children out against the sides of their parent. dock() finds or creates the parent's layout
 * and appends the child with its side and extent. When Qt lays the parent out, setGeometry()
 * starts from the whole contents rectangle, cuts a strip off it for each docked item that is
 * showing, and leaves the remainder to the Client items.
 */
#include "platform/ui/DockLayout.h"

#include <QWidget>

namespace ui {

void dock(QWidget* child, Align align, int extent)
{
    QWidget* parent = child->parentWidget();
    auto* layout = qobject_cast<DockLayout*>(parent->layout());
    if (!layout)
        layout = new DockLayout(parent);
    layout->addDocked(child, align, extent);
}

DockLayout::DockLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The window's size is designed; docked children must not impose a minimum on it.
    setSizeConstraint(QLayout::SetNoConstraint);
}

DockLayout::~DockLayout()
{
    // QLayout leaves its items to the subclass; deleting a QWidgetItem does not delete its widget.
    for (const Docked& docked : std::as_const(m_items))
        delete docked.item;
}

void DockLayout::addDocked(QWidget* child, Align side, int extent)
{
    addChildWidget(child);
    m_items.append({new QWidgetItem(child), side, extent});
    invalidate();
}

void DockLayout::addItem(QLayoutItem* item)
{
    m_items.append({item, Align::Client, 0});
    invalidate();
}

int DockLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* DockLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).item : nullptr;
}

QLayoutItem* DockLayout::takeAt(int index)
{
    // Qt walks a layout by raising the index until it gets null, so an index past the end is a
    // normal call.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index).item;
}

QSize DockLayout::sizeHint() const
{
    QSize hint(0, 0);
    for (const Docked& docked : m_items) {
        if (docked.item->isEmpty())
            continue;
        // Heights and widths add up separately: a Top of 40 and a Left of 100 hint at 100 x 40.
        if (docked.align == Align::Top || docked.align == Align::Bottom)
            hint.rheight() += docked.extent;
        else if (docked.align == Align::Left || docked.align == Align::Right)
            hint.rwidth() += docked.extent;
    }
    const QMargins m = contentsMargins();
    return hint.grownBy(m);
}

void DockLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    QRect area = contentsRect();
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (const Docked& docked : std::as_const(m_items)) {
            if (docked.align != pass || docked.item->isEmpty())
                continue;
            QRect place = area;
            switch (pass) {
            case Align::Top:
                place.setHeight(docked.extent);
                area.setTop(area.top() + docked.extent);
                break;
            case Align::Bottom:
                // QRect::bottom() is the last row inside. With rows 0 to 99 and an extent of 20,
                // the strip starts at 99 + 1 - 20 = 80 and the area then ends at 79.
                place.setTop(area.bottom() + 1 - docked.extent);
                area.setBottom(area.bottom() - docked.extent);
                break;
            case Align::Left:
                place.setWidth(docked.extent);
                area.setLeft(area.left() + docked.extent);
                break;
            case Align::Right:
                place.setLeft(area.right() + 1 - docked.extent);
                area.setRight(area.right() - docked.extent);
                break;
            case Align::Client:
                // The area is not reduced here, so several Client items get the same rectangle.
                break;
            }
            docked.item->setGeometry(place);
        }
    }
}

}
