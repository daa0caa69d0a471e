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
    if (field && field->DataType() == db::TFieldType::ftCurrency && option->rect.isValid()) {
        option->font = fittingFont(option->font, option->text, textRoom(*option));
        option->fontMetrics = QFontMetrics(option->font);
    }
}

int TDBGridDelegate::textRoom(const QStyleOptionViewItem& option) const
{
    // The style draws a cell's text this far inside its text rectangle on each side.
    QStyle* style = m_grid->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, m_grid).width() - 2 * margin;
}

void TDBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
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
