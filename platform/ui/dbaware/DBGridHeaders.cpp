/*
 * Paints the grid's two headers: the column titles along the top and the narrow indicator column
 * at the left. Both draw their cells with the same raised edge and read what they show from the
 * grid and its model at each paint. They keep no copy of colours, titles or the current row, so a
 * change in any of these shows only once the section is repainted.
 */
#include "platform/ui/dbaware/DBGridHeaders.h"

#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/dbaware/DBGridModel.h"

#include <QPainter>
#include <QPolygon>

namespace ui {

namespace {

constexpr int indicatorWidth = 12;

// A fixed cell's raised edge, as the grid's title and indicator cells are drawn.
void drawFixedCell(QPainter* painter, const QRect& rect, const QColor& fill)
{
    painter->fillRect(rect, fill);
    // The factors are percentages: a brightness of 100 becomes 160 on the light edges and about 62
    // on the dark ones. The dark lines come second and so take the two corners they share with the
    // light ones.
    painter->setPen(fill.lighter(160));
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(fill.darker(160));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
}

}

TDBGridTitles::TDBGridTitles(TDBGrid* grid, const TDBGridModel* model)
    : QHeaderView(Qt::Horizontal, grid), m_grid(grid), m_model(model)
{
    setSectionsMovable(true);
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    // Qt's own stretching stays off, since filling the last column is a setting of the grid,
    // setLastColumnFills.
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TDBGridTitles::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Checked before column() is called, which needs an index the model has.
    if (logicalIndex < 0 || logicalIndex >= m_model->columnCount())
        return;
    const TDBGridColumn& column = m_model->column(logicalIndex);
    painter->save();
    drawFixedCell(painter, rect, column.TitleColor.isValid() ? column.TitleColor : m_grid->fixedColor());
    QFont titleFont = font();
    // Bold may come from the header's font or from the column; a column cannot make a bold header
    // font plain.
    titleFont.setBold(titleFont.bold() || column.TitleBold);
    painter->setFont(titleFont);
    painter->setPen(column.TitleFontColor.isValid() ? column.TitleFontColor : palette().color(QPalette::ButtonText));
    const QRect text = rect.adjusted(textMargin, 0, -textMargin, 0);
    // Only the horizontal part of the column's alignment counts. With a margin of 3 a section 80
    // wide leaves 74 for the text, and a longer title ends in an ellipsis.
    painter->drawText(text, (column.TitleAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(column.Title, Qt::ElideRight, text.width()));
    painter->restore();
}

TDBGridIndicator::TDBGridIndicator(TDBGrid* grid, const TDBGridModel* model)
    : QHeaderView(Qt::Vertical, grid), m_grid(grid), m_model(model)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
}

// Fixed: measuring the sections' contents would read every row of a long list.
QSize TDBGridIndicator::sizeHint() const { return {indicatorWidth, defaultSectionSize()}; }

void TDBGridIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    drawFixedCell(painter, rect, m_grid->fixedColor());
    // When the current row is negative no section matches, and the column shows no mark.
    if (logicalIndex == m_model->currentRow()) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->setBrush(palette().color(QPalette::ButtonText));
        const QPoint c = rect.center();
        switch (m_model->mark()) {
        case TDBGridMark::Current:
            // In a cell 12 by 20 at the origin the centre is (5, 9), so the corners are (3, 5),
            // (7, 9) and (3, 13), pointing right. The brush matters for this mark only, as the
            // others are plain lines.
            painter->drawPolygon(QPolygon({c + QPoint(-2, -4), c + QPoint(2, 0), c + QPoint(-2, 4)}));
            break;
        case TDBGridMark::Editing:
            painter->drawLine(c + QPoint(0, -4), c + QPoint(0, 4));
            painter->drawLine(c + QPoint(-2, -4), c + QPoint(2, -4));
            painter->drawLine(c + QPoint(-2, 4), c + QPoint(2, 4));
            break;
        case TDBGridMark::Inserting:
            painter->drawLine(c + QPoint(0, -4), c + QPoint(0, 4));
            painter->drawLine(c + QPoint(-3, -2), c + QPoint(3, 2));
            painter->drawLine(c + QPoint(-3, 2), c + QPoint(3, -2));
            break;
        }
    }
    painter->restore();
}

}
