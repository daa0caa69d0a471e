/*
 * Shows a dataset's rows as a table and keeps the view's current cell on the dataset's current
 * row. Mouse and key input runs under guard() and moves the dataset first; the model's
 * dataSetMoved signal then reaches follow(), which brings the view after it. When the model
 * resets, an open editor is dropped beforehand and waiting column widths are worked out
 * afterwards. m_defaultWidth runs parallel to the model's columns, with true for a column whose
 * width has still to come from its field, so both must grow together.
 */
#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/Guard.h"

#include "platform/ui/dbaware/DBGridDelegate.h"
#include "platform/ui/dbaware/DBGridEditor.h"
#include "platform/ui/dbaware/DBGridHeaders.h"
#include "platform/ui/dbaware/DBGridLookupList.h"

#include <cmath>

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

namespace {

// A field's width in characters when its column is given none.
int defaultCharacters(const db::TField& field)
{
    // Zero or less means that the field sets no width, and its type decides: a text field of size
    // 40 asks for 40 characters.
    if (field.DisplayWidth > 0)
        return field.DisplayWidth;
    switch (field.DataType()) {
    case db::TFieldType::ftString: return field.Size;
    case db::TFieldType::ftInteger: return 10;
    case db::TFieldType::ftCurrency: return 10;
    case db::TFieldType::ftDate: return 10;
    case db::TFieldType::ftTime: return 10;
    case db::TFieldType::ftBoolean: return 5;
    }
    return 10;
}

}

TDBGrid::TDBGrid(QWidget* parent, const QString& objectName)
    : QTableView(parent), m_model(new TDBGridModel(this)), m_lookupList(new TDBGridLookupList(this))
{
    setObjectName(objectName);
    setHorizontalHeader(new TDBGridTitles(this, m_model));
    setVerticalHeader(new TDBGridIndicator(this, m_model));
    // A view does not own its delegate; the parent passed here is what deletes it.
    setItemDelegate(new TDBGridDelegate(this));
    setModel(m_model);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers); // the grid opens its editors itself
    // Tab belongs to the grid's own key handling, which takeClaimedKeys() feeds.
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_model, &TDBGridModel::dataSetMoved, this, &TDBGrid::follow);
    connect(m_model, &TDBGridModel::updateRecord, this, &TDBGrid::writeEditor);
    // An editor must close before the view tears it down, or its focus would wander off.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &TDBGrid::dropEditor);
    // Opening a dataset may make the fields only now, so columns added earlier can get their
    // widths here.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBGrid::applyDefaultWidths);
    applyFontSizes();
}

void TDBGrid::setDataSource(db::TDataSource* source) { m_model->setDataSource(source); }

db::TDataSource* TDBGrid::DataSource() const { return m_model->dataSource(); }

TDBGrid::TColumn& TDBGrid::addColumn(const QString& fieldName, const QString& title, int width, QColor color,
                                     QColor titleColor)
{
    TColumn added;
    added.FieldName = fieldName;
    added.Title = title;
    added.Width = width;
    added.Color = color;
    added.TitleColor = titleColor;
    TColumn& column = m_model->addColumn(added);
    const int at = m_model->columnCount() - 1;
    // Pushed before applyDefaultWidth(), which clears this entry once the field is known. Only a
    // negative width asks for the default; 0 is taken as given.
    m_defaultWidth.push_back(width < 0);
    if (width >= 0)
        horizontalHeader()->resizeSection(at, width);
    else
        applyDefaultWidth(at);
    return column;
}

void TDBGrid::setTitleFont(const QFont& font) { horizontalHeader()->setFont(font); }

void TDBGrid::setFixedColor(const QColor& color)
{
    m_fixedColor = color;
    // QTableView offers no accessor for its corner button, so it is looked up among the direct
    // children, and nothing is coloured if none is found.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        QPalette palette = corner->palette();
        palette.setColor(QPalette::Button, color);
        corner->setPalette(palette);
    }
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

QColor TDBGrid::fixedColor() const { return m_fixedColor.isValid() ? m_fixedColor : palette().color(QPalette::Button); }

void TDBGrid::setReadOnly(bool readOnly)
{
    // Closed first, so that no editor is left open over a grid that has become read-only.
    dropEditor();
    m_model->setReadOnly(readOnly);
}

void TDBGrid::setLastColumnFills(bool fills)
{
    m_lastColumnFills = fills;
    fitLastColumn();
}

TDBGrid::CellText TDBGrid::cellText(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The cell's rectangle has to be in place before the delegate measures the room for the text.
    option.rect = visualRect(index);
    // The cast relies on the constructor's delegate: installing one of another class would break
    // it.
    const auto* cells = static_cast<const TDBGridDelegate*>(itemDelegate());
    cells->prepare(option, index);
    return {option.text, option.font, cells->textRoom(option)};
}

bool TDBGrid::claims(const QKeyEvent& key)
{
    // Keys of the numeric pad carry an extra modifier, which would make the exact comparisons
    // below fail: Ctrl+Home from the pad would not equal plain Ctrl.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool noCtrlAlt = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (key.key()) {
    case Qt::Key_Down:
        return noCtrlAlt || modifiers == Qt::AltModifier;
    case Qt::Key_Home:
    case Qt::Key_End:
        return noCtrlAlt || modifiers == Qt::ControlModifier;
    case Qt::Key_Delete:
        return modifiers == Qt::ControlModifier;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_F2:
    case Qt::Key_F4:
        return noCtrlAlt;
    default:
        // Printable characters are claimed so that typing in a cell does not set off a
        // single-letter shortcut; with Ctrl, Alt or Meta held they are left to the window.
        return noCtrlAlt && !key.text().isEmpty() && key.text().front().isPrint();
    }
}

bool TDBGrid::event(QEvent* event)
{
    // Stays true if the handling throws, so the event counts as dealt with once the error box has
    // been shown.
    bool result = true;
    guard([&] {
        result = [&]() -> bool {
            if (takeClaimedKeys(event, [this](QKeyEvent* key) { keyPressEvent(key); }))
                return true;
            return QTableView::event(event);
        }();
    });
    return result;
}

bool TDBGrid::takeClaimedKeys(QEvent* event, const std::function<void(QKeyEvent*)>& onKey)
{
    // Accepting the override makes Qt deliver the key as an ordinary press instead of running a
    // shortcut. The action itself waits for that press, so nothing happens twice.
    if (event->type() == QEvent::ShortcutOverride && claims(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // QWidget::event() would use these two to move the focus before keyPressEvent() saw them,
        // so they are passed on from here.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            onKey(key);
            return true;
        }
    }
    return false;
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    guard([&] {
        // A key that runKey() does not use is ignored, which lets Qt offer it to the parent
        // widget.
        if (!runKey(*event))
            event->ignore();
    });
}

// The dataset moves before the view's current cell does, so that a row that cannot be stored
// keeps the operator where he is.
void TDBGrid::mousePressEvent(QMouseEvent* event)
{
    guard([&] {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (!index.isValid())
            return;
        // Read before goTo(), which may make this very cell current. The first press on a lookup
        // cell therefore only moves there, and a further press on its button opens the list.
        const bool wasCurrent = index == currentIndex();
        goTo(index.row(), index.column());
        if (wasCurrent && isLookupCell(index) && TDBGridDelegate::buttonRect(visualRect(index)).contains(at))
            openLookupList();
    });
}

void TDBGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging over the cells would move the view's current cell behind the dataset's back.
    if (event->buttons() == Qt::NoButton)
        QTableView::mouseMoveEvent(event);
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    guard([&] {
        if (event->button() != Qt::LeftButton)
            return;
        const QModelIndex index = indexAt(event->position().toPoint());
        if (!index.isValid())
            return;
        // An error thrown here ends the handler, so no editor or list opens on a row that was not
        // reached.
        goTo(index.row(), index.column());
        if (isLookupCell(index))
            openLookupList();
        else
            openEditor();
    });
}

void TDBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyFontSizes();
        // Widths derived from the old font are marked for working out again; columns given a width
        // keep theirs.
        for (int column = 0; column < m_model->columnCount(); ++column)
            m_defaultWidth[size_t(column)] = m_model->column(column).Width < 0;
        applyDefaultWidths();
    }
}

// The viewport's own resizing (a scroll bar shown or hidden) arrives here too.
void TDBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitLastColumn();
}

void TDBGrid::fitLastColumn()
{
    QHeaderView* titles = horizontalHeader();
    if (!m_lastColumnFills || titles->count() == 0)
        return;
    const int last = titles->logicalIndex(titles->count() - 1); // the columns may have been dragged
    // With a viewport of 500 and titles 450 long, of which the last takes 100, the others need 350
    // and the last becomes 150. If the others leave too little or nothing, it stops at the minimum
    // size.
    const int others = titles->length() - titles->sectionSize(last);
    titles->resizeSection(last, std::max(viewport()->width() - others, titles->minimumSectionSize()));
}

// Puts the view's current cell, and the mark, on the dataset's current row, in sight.
void TDBGrid::follow()
{
    verticalHeader()->viewport()->update();
    const int row = currentRow();
    // The check for columns must come before the clamp, whose upper bound would otherwise be -1,
    // below its lower one.
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    m_column = std::clamp(m_column, 0, m_model->columnCount() - 1);
    const QModelIndex index = m_model->index(row, m_column);
    // Set only when it differs, and with NoUpdate, so that the current cell moves without a
    // selection being made.
    if (index != currentIndex())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

void TDBGrid::applyFontSizes()
{
    // Four pixels more than the font's height: a font 16 high gives rows of 20.
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
}

// A column without a width of its own is sized from its field once the field is known (a
// query without field objects makes them only as it opens), and never narrower than its title.
void TDBGrid::applyDefaultWidth(int column)
{
    const db::TField* field = m_model->field(column);
    // The flag stays set, so the next model reset tries this column again.
    if (!field)
        return;
    const TColumn& shown = m_model->column(column);
    QFont titleFont = horizontalHeader()->font();
    // Measured in bold if either the header's font or the column asks for it, since bold text is
    // usually wider.
    titleFont.setBold(titleFont.bold() || shown.TitleBold);
    // Whole pixels rounded up: the title is cut as soon as its exact width passes its room.
    const int titleWidth = int(std::ceil(QFontMetricsF(titleFont).horizontalAdvance(shown.Title))) + 2 * TDBGridTitles::textMargin;
    // An integer field without a display width, at 7 pixels a character, asks for 10 * 7 + 4 = 74;
    // a title that needs 90 with its margins makes the column 90.
    horizontalHeader()->resizeSection(
        column, std::max(defaultCharacters(*field) * fontMetrics().averageCharWidth() + 4, titleWidth));
    // Cleared so that later resets leave the column alone, along with any width the operator has
    // dragged it to.
    m_defaultWidth[size_t(column)] = false;
}

void TDBGrid::applyDefaultWidths()
{
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (m_defaultWidth[size_t(column)])
            applyDefaultWidth(column);
}

}
