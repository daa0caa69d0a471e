// The grid's keys: moving between cells and lines, and editing the current line.
#include "platform/ui/dbaware/DBGrid.h"

#include "platform/ui/MessageBoxes.h"
#include "platform/ui/dbaware/DBGridEditor.h"
#include "platform/ui/dbaware/DBGridLookupList.h"
#include "platform/ui/dbaware/DecimalKey.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>

namespace ui {

bool TDBGrid::runKey(QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool noCtrlAlt = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool ctrl = modifiers == Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_Up:
        if (!noCtrlAlt)
            return false;
        if (currentRow() > 0)
            goTo(currentRow() - 1, m_column);
        return true;
    case Qt::Key_Down:
        if (modifiers == Qt::AltModifier)
            openLookupList();
        else if (noCtrlAlt)
            moveDown();
        else
            return false;
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!noCtrlAlt)
            return false;
        if (key.key() == Qt::Key_PageDown)
            fetchPage();
        if (const QModelIndex target = moveCursor(key.key() == Qt::Key_PageUp ? MovePageUp : MovePageDown, Qt::NoModifier);
            target.isValid())
            goTo(target.row(), m_column);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl && dataSet() && dataSet()->Active()) {
            writeEditor();
            key.key() == Qt::Key_Home ? dataSet()->First() : dataSet()->Last();
            follow();
        } else if (noCtrlAlt && m_model->columnCount() > 0) {
            const int visual = key.key() == Qt::Key_Home ? 0 : m_model->columnCount() - 1;
            goTo(currentRow(), horizontalHeader()->logicalIndex(visual));
        } else {
            return false;
        }
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!noCtrlAlt)
            return false;
        moveColumn(key.key() == Qt::Key_Left ? -1 : 1);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!noCtrlAlt)
            return false;
        tab(key.key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!noCtrlAlt)
            return false;
        enter();
        return true;
    case Qt::Key_Escape:
        escape();
        return true;
    case Qt::Key_Insert:
        if (!noCtrlAlt)
            return false;
        insertLine();
        return true;
    case Qt::Key_Delete:
        if (!ctrl)
            return false;
        deleteLine();
        return true;
    case Qt::Key_F2:
        openEditor();
        return true;
    case Qt::Key_F4:
        openLookupList();
        return true;
    default:
        if (!noCtrlAlt || key.text().isEmpty() || !key.text().front().isPrint())
            return false;
        typeCharacter(key);
        return true;
    }
}

// The line is left for another: it is stored (or dropped when nothing was typed into it),
// and the row aimed at is then found by the position it had before, since storing a line
// may move the dataset elsewhere (the order's total is summed over its lines).
void TDBGrid::goTo(int row, int column)
{
    db::TDataSet* ds = dataSet();
    if (!ds || !ds->Active() || row < 0 || row >= m_model->rowCount())
        return;
    writeEditor();
    m_column = column;
    if (row != currentRow()) {
        const int position = m_model->storedPosition(row);
        ds->CheckBrowseMode();
        const int rows = ds->RecordCount();
        if (rows > 0)
            ds->MoveTo(std::min(position, rows - 1));
    }
    follow();
}

void TDBGrid::moveDown()
{
    db::TDataSet* ds = dataSet();
    if (!ds || !ds->Active())
        return;
    writeEditor();
    const int row = currentRow();
    if (row + 1 >= m_model->rowCount() && m_model->canFetchMore({}))
        m_model->fetchMore({});
    if (row + 1 < m_model->rowCount())
        goTo(row + 1, m_column);
    else
        appendLine(m_column);
}

// The rows a page down reaches are read first, so that it moves a whole page where the rows
// read so far end sooner.
void TDBGrid::fetchPage()
{
    const int page = viewport()->height() / std::max(1, rowHeight(std::max(0, currentRow())));
    while (currentRow() + page >= m_model->rowCount() && m_model->canFetchMore({})) {
        const int rows = m_model->rowCount();
        m_model->fetchMore({});
        if (m_model->rowCount() == rows)
            break;
    }
}

void TDBGrid::moveColumn(int step)
{
    if (m_model->columnCount() == 0)
        return;
    const int visual = std::clamp(horizontalHeader()->visualIndex(m_column) + step, 0, m_model->columnCount() - 1);
    goTo(currentRow(), horizontalHeader()->logicalIndex(visual));
}

bool TDBGrid::isTabStop(int column) const
{
    const db::TField* field = m_model->field(column);
    return field && field->FieldKind != db::TFieldKind::fkCalculated && !field->ReadOnly
        && !m_model->column(column).ReadOnly;
}

int TDBGrid::nextTabStop(int visual, bool forward) const
{
    const int step = forward ? 1 : -1;
    for (int v = visual + step; v >= 0 && v < m_model->columnCount(); v += step)
        if (isTabStop(horizontalHeader()->logicalIndex(v)))
            return v;
    return -1;
}

// Tab goes through the columns that take a value, in the order they are shown, and on to the
// next or previous line; past the last line it begins a new one.
void TDBGrid::tab(bool forward)
{
    db::TDataSet* ds = dataSet();
    if (!ds || !ds->Active() || currentRow() < 0)
        return;
    writeEditor();
    const int next = nextTabStop(horizontalHeader()->visualIndex(m_column), forward);
    if (next >= 0) {
        goTo(currentRow(), horizontalHeader()->logicalIndex(next));
        return;
    }
    const int wrapped = nextTabStop(forward ? -1 : m_model->columnCount(), forward);
    if (wrapped < 0)
        return;
    const int column = horizontalHeader()->logicalIndex(wrapped);
    const int row = currentRow();
    if (!forward) {
        if (row > 0)
            goTo(row - 1, column);
        return;
    }
    if (row + 1 >= m_model->rowCount() && m_model->canFetchMore({}))
        m_model->fetchMore({});
    if (row + 1 < m_model->rowCount())
        goTo(row + 1, column);
    else
        appendLine(column);
}

void TDBGrid::appendLine(int column)
{
    if (!m_model->writable() || m_model->currentIsUntouchedNewLine())
        return;
    writeEditor();
    m_column = column;
    dataSet()->Append();
    follow();
}

// A character typed into a cell without an editor puts the line into edit state (the first
// line of an empty dataset into insert state) and starts the editor with that character. A
// character the cell does not take does nothing at all.
void TDBGrid::typeCharacter(QKeyEvent& typed)
{
    const QModelIndex index = currentIndex();
    const db::TField* field = index.isValid() ? m_model->field(index.column()) : nullptr;
    if (!field || !m_model->cellEditable(index.column()))
        return;
    const std::unique_ptr<QKeyEvent> decimal = localDecimalKey(typed, field->DataType());
    QKeyEvent& key = decimal ? *decimal : typed;
    for (const QChar c : key.text())
        if (!acceptsTyped(field->DataType(), c))
            return;
    dataSet()->Edit();
    follow();
    if (openEditor())
        QCoreApplication::sendEvent(m_editor, &key);
}

bool TDBGrid::openEditor()
{
    const QModelIndex index = currentIndex();
    if (editorOpen() || !index.isValid() || !m_model->cellEditable(index.column()))
        return false;
    scrollTo(index);
    return edit(index, QAbstractItemView::AllEditTriggers, nullptr) && editorOpen();
}

bool TDBGrid::editorOpen() const { return m_editor && state() == QAbstractItemView::EditingState; }

// Writes what was typed into the field and closes the editor; a text the field refuses
// raises its error with the editor still open on the text.
void TDBGrid::writeEditor()
{
    if (!editorOpen())
        return;
    db::TField* field = m_model->field(m_editorColumn);
    if (field && m_editor->isModified())
        field->setAsString(m_editor->text());
    dropEditor();
}

void TDBGrid::dropEditor()
{
    if (!editorOpen())
        return;
    TDBGridEditor* editor = m_editor;
    m_editor = nullptr;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TDBGrid::enter()
{
    if (editorOpen())
        writeEditor();
    else
        openEditor();
}

// Esc first restores the cell being typed, then drops the changes of the line.
void TDBGrid::escape()
{
    if (editorOpen()) {
        dropEditor();
        return;
    }
    db::TDataSet* ds = dataSet();
    if (ds && ds->Active() && ds->State() != db::TDataSetState::dsBrowse) {
        ds->Cancel();
        follow();
    }
}

void TDBGrid::insertLine()
{
    db::TDataSet* ds = dataSet();
    if (!m_model->writable())
        return;
    writeEditor();
    const int position = m_model->storedPosition(std::max(currentRow(), 0));
    ds->CheckBrowseMode();
    const int rows = ds->RecordCount();
    if (rows > 0)
        ds->MoveTo(std::min(position, rows - 1));
    ds->Insert();
    follow();
}

void TDBGrid::deleteLine()
{
    db::TDataSet* ds = dataSet();
    if (!m_model->writable() || ds->IsEmpty())
        return;
    // No parent: the box must not die with a window that closes while it is up. A question
    // answered Yes or No, as every other question of the program.
    QMessageBox box(QMessageBox::Question, programTitle(), QStringLiteral("Delete record?"),
                    QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("DeleteRecordBox"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    if (execModal(box) != QMessageBox::Yes)
        return;
    dropEditor();
    ds->Delete();
    follow();
}

bool TDBGrid::isLookupCell(const QModelIndex& index) const
{
    return index.isValid() && m_model->writable() && m_model->isLookupColumn(index.column())
        && !m_model->column(index.column()).ReadOnly;
}

void TDBGrid::openLookupList()
{
    const QModelIndex index = currentIndex();
    if (!isLookupCell(index))
        return;
    m_column = index.column(); // the choice goes to the column the list was opened on
    const db::TField* field = m_model->field(index.column());
    const db::TField* key = dataSet()->FieldByName(field->KeyFields);
    scrollTo(index);
    const QRect cell = visualRect(index);
    m_lookupList->open(*field, key->Value(), QRect(viewport()->mapToGlobal(cell.topLeft()), cell.size()));
}

// The key is assigned even when it is the line's own already: the key field's change handler
// runs at every choice (a product chosen again copies its price again).
void TDBGrid::lookupChosen(const QVariant& key)
{
    db::TDataSet* ds = dataSet();
    const db::TField* field = m_model->field(m_column);
    if (!ds || !field)
        return;
    db::TField* keyField = ds->FieldByName(field->KeyFields);
    ds->Edit();
    keyField->setValue(key);
    follow();
}

void TDBGrid::editorCreated(TDBGridEditor* editor, int column)
{
    m_editor = editor;
    m_editorColumn = column;
}

bool TDBGrid::editorKey(QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        return runKey(key);
    case Qt::Key_Delete:
        return modifiers == Qt::ControlModifier && runKey(key);
    default:
        return false; // the edit's own: characters, Left, Right, Home, End, Backspace, Delete
    }
}

void TDBGrid::editorTyped()
{
    db::TDataSet* ds = dataSet();
    if (ds && ds->Active() && ds->State() == db::TDataSetState::dsBrowse)
        ds->Edit();
}

// The focus went to another control: what was typed is written, and a refused text brings
// the focus back to it.
void TDBGrid::editorLeft()
{
    if (!editorOpen())
        return;
    const QPointer<TDBGridEditor> editor = m_editor;
    try {
        writeEditor();
    } catch (...) {
        if (editor)
            editor->setFocus();
        throw;
    }
}

}
