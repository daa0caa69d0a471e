/*
 * Draws a panel's border, bevels and caption and keeps its docked children clear of them. The
 * setters that change the frame's thickness go through updateClientMargins(), which gives the
 * layout the same total that paintEvent() uses up from the outside in. A change to one of the two
 * must be matched in the other, or children would cover the bevels or leave a gap.
 */
#include "platform/ui/Panel.h"

#include <QPainter>
#include <qdrawutil.h>

namespace ui {

namespace {

void drawBevel(QPainter& painter, QRect& rect, TPanel::Bevel bevel, int width,
               const QPalette& palette)
{
    if (bevel == TPanel::Bevel::None)
        return;
    qDrawShadePanel(&painter, rect, palette, bevel == TPanel::Bevel::Lowered, width);
    // The caller's rectangle shrinks, so the next bevel or the caption lands inside this one.
    rect.adjust(width, width, -width, -width);
}

}

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    // The layout installs itself on its parent, and must exist before updateClientMargins() calls
    // layout().
    new DockLayout(this);
    updateClientMargins();
}

void TPanel::setBevelOuter(Bevel bevel)
{
    m_outer = bevel;
    updateClientMargins();
}

void TPanel::setBevelInner(Bevel bevel)
{
    m_inner = bevel;
    updateClientMargins();
}

void TPanel::setBevelWidth(int width)
{
    m_bevelWidth = width;
    updateClientMargins();
}

void TPanel::setBorderSingle(bool single)
{
    m_borderSingle = single;
    updateClientMargins();
}

void TPanel::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TPanel::setVisible(bool visible)
{
    QWidget* focus = window()->focusWidget();
    // The focus is cleared while the panel is still shown: hiding it first would let Qt hand the
    // focus to the next control.
    if (!visible && focus && isAncestorOf(focus))
        focus->clearFocus();
    QFrame::setVisible(visible);
}

void TPanel::updateClientMargins()
{
    // A border with two bevels of width 2 gives 1 + 2 + 2 = 5.
    const int margin = (m_borderSingle ? 1 : 0) + (m_outer != Bevel::None ? m_bevelWidth : 0)
        + (m_inner != Bevel::None ? m_bevelWidth : 0);
    // The margins live on the layout, not the widget: QFrame resets a widget's contents
    // margins to its own frame width whenever its style changes.
    layout()->setContentsMargins(margin, margin, margin, margin);
    update();
}

void TPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    QRect rect = this->rect();
    if (m_borderSingle) {
        painter.setPen(palette().color(QPalette::WindowText));
        // drawRect() with a one-pixel pen paints one pixel beyond the given width and height,
        // hence the -1.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    drawBevel(painter, rect, m_outer, m_bevelWidth, palette());
    drawBevel(painter, rect, m_inner, m_bevelWidth, palette());
    if (!m_caption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect, Qt::AlignCenter, m_caption);
    }
}

}
