/*
 * Draws the grid's cells and makes the editors that open over them. Cell style passes through
 * initStyleOption, which the base paint calls and which the header's prepare exposes, so text
 * measured through prepare has the same font as the text on screen. A new editor is reported to
 * the grid at once, and from then on the grid moves the typed text into the field.
 */
#include "platform/ui/dbaware/DBGridDelegate.h"

#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/dbaware/DBGridEditor.h"
#include "platform/ui/dbaware/DBGridModel.h"
#include "platform/ui/dbaware/FittingFont.h"

#include <QPainter>

namespace ui {

TDBGridDelegate::TDBGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QRect TDBGridDelegate::buttonRect(const QRect& cell)
{
    // QRect::right() is the last pixel inside the cell, hence the + 1: a cell at x 0, 100 wide and
    // 20 high, has right() 99 and gets a button 16 wide from x 84 to 99.
    const int width = std::min(cell.height(), 16);
    return {cell.right() - width + 1, cell.top(), width, cell.height()};
}

void TDBGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_Selected;
    if (index == m_grid->currentIndex() && m_grid->hasFocus())
        option->state |= QStyle::State_Selected;
    const db::TField* field = m_grid->gridModel()->field(index.column());
    // Without a valid rectangle there is no width to fit the text into, so the font stays as it
    // is.
    if (!field || field->DataType() != db::TFieldType::ftCurrency || !option->rect.isValid())
        return;
    const int room = textRoom(*option);
    if (option->fontMetrics.horizontalAdvance(option->text) <= room)
        return; // the common case, painted as it is
    option->font = fittingFont(option->font, option->text, room);
    // The metrics do not follow the font by themselves; left alone, they would still describe the
    // larger one.
    option->fontMetrics = QFontMetrics(option->font);
}

int TDBGridDelegate::textRoom(const QStyleOptionViewItem& option) const
{
    // A cell has no icon nor check box: its text gets the whole cell, less the margin the
    // style draws it within on each side.
    const int margin = m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1;
    return option.rect.width() - 2 * margin;
}

void TDBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base works on its own copy of the option; the button comes after it, over the right end
    // of the text.
    QStyledItemDelegate::paint(painter, option, index);
    if (index != m_grid->currentIndex() || !m_grid->isLookupCell(index))
        return;
    QStyle* style = m_grid->style();
    QStyleOptionButton button;
    button.initFrom(m_grid);
    button.rect = buttonRect(option.rect);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, m_grid);
    QStyleOption arrow = button;
    arrow.rect = button.rect.adjusted(3, 3, -3, -3);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, m_grid);
}

QWidget* TDBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const db::TField* field = m_grid->gridModel()->field(index.column());
    if (!field)
        return nullptr;
    auto* editor = new TDBGridEditor(parent, m_grid, *field);
    // Until this call editorOpen() cannot be true for the new editor, and writeEditor() relies on
    // the column passed here to find the field.
    m_grid->editorCreated(editor, index.column());
    return editor;
}

void TDBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* cell = static_cast<TDBGridEditor*>(editor);
    const db::TField* field = m_grid->gridModel()->field(index.column());
    if (!cell->loaded() && field)
        cell->load(field->Text());
}

void TDBGridDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

bool TDBGridDelegate::eventFilter(QObject*, QEvent*) { return false; }

}
