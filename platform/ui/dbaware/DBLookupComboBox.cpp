/*
 * Shows and edits a key field by a name taken from a second dataset. Events from either dataset
 * lead to followKey(), which moves the list table to the bound key and looks up the name to paint.
 * Picking from the drop-down, stepping with the arrows and typing on the closed control all end in
 * selectKey(), which writes the key to the field. The text is not set there; it follows from the
 * field's change event. The open list and the closed control share one typed prefix and its timer.
 */
#include "platform/ui/dbaware/DBLookupComboBox.h"
#include "platform/ui/Guard.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/dbaware/PopupKeys.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QListView>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <chrono>

namespace ui {

namespace {

// The list table's rows as the drop-down shows them, read a screenful at a time as they are
// scrolled to: a table of any size opens its list at once.
class LookupRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The count is taken before the reset begins, so a failure leaves the model as it was. It then
    // stays fixed until the next opening. The list and field are borrowed, not owned.
    void reload(db::TDataSet* list, db::TField* shown)
    {
        const int count = list->RecordCount();
        beginResetModel();
        m_list = list;
        m_shown = shown;
        m_count = count;
        m_reported = false;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_count; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !m_list)
            return {};
        db::Row row;
        try {
            // Reads by position without moving the list table. A row that is no longer there shows
            // blank.
            if (!m_list->rowAt(index.row(), row))
                return {};
        } catch (...) {
            // Painting cannot stop for an error: it is shown after the paint, once per opening.
            if (!std::exchange(m_reported, true))
                reportLater(std::current_exception());
            return {};
        }
        return db::TField::displayText(m_shown->DataType(), row.values[size_t(m_shown->index())]);
    }

private:
    db::TDataSet* m_list = nullptr;
    db::TField* m_shown = nullptr;
    int m_count = 0;
    // Mutable because data() is const and must remember that it has reported; reload() clears it.
    mutable bool m_reported = false;
};

}

// The drop-down: a popup list over the list table's rows. Enter or a click takes the row,
// Esc, F4 or Alt+Up/Down close it, typing searches the names by their beginning.
class LookupDropList : public QListView {
public:
    explicit LookupDropList(TDBLookupComboBox* combo) : QListView(combo), m_combo(combo)
    {
        setWindowFlags(Qt::Popup);
        // A click on the control while the list is open only closes it.
        setAttribute(Qt::WA_NoMouseReplay);
        // The model is a member of the view and the view does not take ownership of it.
        setModel(&m_rows);
        setUniformItemSizes(true); // no row but the first is measured
        setEditTriggers(NoEditTriggers);
        setSelectionMode(SingleSelection);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    void open(db::TDataSet* list, db::TField* shown, int current)
    {
        m_rows.reload(list, shown);
        // An empty list still opens one line high. sizeHintForRow() gives -1 without rows, so the
        // font's height takes over.
        const int rows = std::clamp(m_rows.rowCount(), 1, TDBLookupComboBox::DropDownRows);
        const int rowHeight = std::max(sizeHintForRow(0), fontMetrics().height());
        QRect area(m_combo->mapToGlobal(QPoint(0, m_combo->height())),
                   QSize(m_combo->width(), rows * rowHeight + 2 * frameWidth()));
        if (const QScreen* screen = m_combo->screen();
            screen && area.bottom() > screen->availableGeometry().bottom())
            area.moveBottom(m_combo->mapToGlobal(QPoint(0, -1)).y());
        setGeometry(area);
        show();
        // A current of -1, passed when the list does not stand on the bound row, asks for no
        // highlight.
        highlight(current);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        guard([&] {
            switch (popupKey(event)) {
            case PopupKey::Take:
                if (currentIndex().isValid())
                    take(currentIndex().row());
                else
                    hide();
                return;
            case PopupKey::Close:
                hide();
                return;
            case PopupKey::Other:
                // For printable keys the base class calls keyboardSearch(), which is how typing
                // reaches the override below.
                QListView::keyPressEvent(event);
            }
        });
    }

    void hideEvent(QHideEvent* event) override
    {
        QListView::hideEvent(event);
        m_combo->update(); // its button no longer pressed
    }

    void keyboardSearch(const QString& typed) override
    {
        // Replaces Qt's own search, which would go through the model's rows, with the combo's
        // search in the table. It moves the highlight alone; the field changes when a row is
        // taken.
        guard([&] { highlight(m_combo->searchPosition(typed)); });
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        guard([&] {
            const QModelIndex index = indexAt(event->position().toPoint());
            if (event->button() == Qt::LeftButton && index.isValid())
                take(index.row());
            else
                QListView::mouseReleaseEvent(event);
    
        });
    }

private:
    void highlight(int position)
    {
        if (position < 0)
            return;
        setCurrentIndex(m_rows.index(position));
        scrollTo(currentIndex(), EnsureVisible);
    }

    void take(int position)
    {
        // Hidden first, so that an error from storing the key does not appear under an open popup.
        hide();
        m_combo->choose(position);
    }

    TDBLookupComboBox* m_combo;
    LookupRows m_rows;
};

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent, const QString& objectName)
    : QWidget(parent),
      m_data([this](const db::DataEvent& event) {
          if (m_data.touchesField(event))
              followKey();
      }),
      m_list([this](const db::DataEvent& event) {
          // A plan prepared on the dataset before it closed or reopened is not reused; showName()
          // makes a new one when it next needs it.
          if (event.kind == db::DataEventKind::ActiveChanged) {
              m_plan.reset();
              m_located = false; // reopened on its first row
          }
          // Other events of the list are passed over, as the name depends on the bound key and not
          // on where the list stands.
          if (event.kind == db::DataEventKind::ActiveChanged || event.kind == db::DataEventKind::DataSetChanged)
              followKey();
      }),
      m_dropList(new LookupDropList(this)), m_clock([] {
          using namespace std::chrono;
          // A steady clock never runs backwards, so setting the system time cannot stretch or cut
          // the typing pause.
          return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
      })
{
    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
}

TDBLookupComboBox::~TDBLookupComboBox() = default;

void TDBLookupComboBox::setDataSource(db::TDataSource* source)
{
    m_data.setDataSource(source);
    bindingChanged();
}

void TDBLookupComboBox::setDataField(const QString& fieldName)
{
    m_data.setFieldName(fieldName);
    bindingChanged();
}

void TDBLookupComboBox::setListSource(db::TDataSource* source)
{
    m_list.setDataSource(source);
    bindingChanged();
}

void TDBLookupComboBox::setKeyField(const QString& fieldName)
{
    m_keyField = fieldName;
    bindingChanged();
}

void TDBLookupComboBox::setListField(const QString& fieldName)
{
    m_list.setFieldName(fieldName);
    bindingChanged();
}

void TDBLookupComboBox::bindingChanged()
{
    // The plan belongs to one combination of list, key field and shown field, so a change to a
    // binding drops it. The setters run one after another, so followKey() must cope with bindings
    // that are still incomplete.
    m_plan.reset();
    m_located = false;
    followKey();
}

void TDBLookupComboBox::followKey()
{
    moveListToKey();
    showName();
}

// Moved only when the bound row or key differs from the last move: putting the same row into
// edit state must leave the list table where another window put it (the client register
// leaves it on a new client for the order to take).
void TDBLookupComboBox::moveListToKey()
{
    const db::TField* field = m_data.field();
    const bool bound = field && m_data.active();
    const QVariant key = bound ? field->Value() : QVariant();
    const qint64 row = bound ? m_data.DataSet()->activeRow().rid : -1;
    // Going from one order to another with the same key 7 moves the list again, because the row
    // differs. Calling Edit() on the same order changes neither and moves nothing.
    if (m_located && key == m_locatedKey && row == m_locatedRow)
        return;
    db::TTable* table = listTable();
    // The list is moved only while no index is chosen on it. Returning here leaves m_located
    // unset, so the move is tried again at the next event.
    if (!table || !table->Active() || !table->IndexName().isEmpty() || !table->IndexFieldNames.isEmpty()
        || !listKey())
        return;
    // Recorded before FindKey(), so that a followKey() set off by the move itself finds nothing
    // left to do.
    m_located = true;
    m_locatedKey = key;
    m_locatedRow = row;
    // A null key is remembered but leaves the list where it stands.
    if (key.isValid())
        table->FindKey({key});
}

void TDBLookupComboBox::showName()
{
    QString name;
    const db::TField* field = m_data.field();
    db::TDataSet* list = listDataSet();
    const db::TField* shown = m_list.field();
    // If any part is missing, inactive or null, the name stays empty and the control is painted
    // blank.
    if (field && m_data.active() && !field->IsNull() && list && list->Active() && shown && listKey()) {
        // Prepared once and reused for later keys until a binding or the list's active state
        // changes. One result field is asked for, so the front value is the name.
        if (!m_plan)
            m_plan = list->prepareLookup(m_keyField, {shown->FieldName()}, false);
        std::vector<QVariant> results;
        m_plan->run(field->Value(), results);
        name = db::TField::displayText(shown->DataType(), results.front());
    }
    if (name != m_text) {
        m_text = name;
        update();
    }
}

db::TTable* TDBLookupComboBox::listTable() const { return dynamic_cast<db::TTable*>(m_list.DataSet()); }

bool TDBLookupComboBox::listOnBoundRow() const
{
    const db::TField* field = m_data.field();
    const db::TField* key = listKey();
    // A null field matches no row, even one whose key is null too.
    return field && key && !field->IsNull() && key->Value() == field->Value();
}

std::optional<QVariant> TDBLookupComboBox::keyAt(int position) const
{
    db::Row row;
    const db::TField* key = listKey();
    // Nothing is returned when the key field is missing or the position has no row, and choose()
    // then leaves the field alone.
    if (!key || !listDataSet()->rowAt(position, row))
        return std::nullopt;
    return row.values[size_t(key->index())];
}

void TDBLookupComboBox::choose(int position)
{
    if (const std::optional<QVariant> key = keyAt(position))
        selectKey(*key);
}

void TDBLookupComboBox::selectKey(const QVariant& key)
{
    db::TDataSet* dataSet = m_data.DataSet();
    db::TField* field = m_data.field();
    if (!dataSet || !field)
        return;
    // Edit() comes before the assignment; if it throws, the field keeps its value. The old key is
    // not compared here, so picking the same row again still asks for edit state.
    dataSet->Edit();
    field->setValue(key);
}

void TDBLookupComboBox::step(bool forward)
{
    db::TDataSet* list = listDataSet();
    const db::TField* key = listKey();
    const db::TField* field = m_data.field();
    // With keys 10, 20 and 30 and the field at 20, Down moves the list to 30 and stores it. With
    // the field at 99 either arrow goes to 10.
    if (!list || !key || !field || !list->Active() || !m_data.active() || list->IsEmpty())
        return;
    // A code that names no row steps onto the first one.
    if (!listOnBoundRow())
        list->First();
    else if (forward)
        list->Next();
    else
        list->Prior();
    // At either end the list may stay on its row; the keys are then equal and the dataset is not
    // put into edit state for nothing.
    if (key->Value() != field->Value())
        selectKey(key->Value());
}

// The typed text adds to the prefix unless the pause since the last key was too long; a
// character that would make the prefix match no name is dropped.
std::optional<db::Row> TDBLookupComboBox::search(const QString& typed)
{
    const qint64 now = m_clock();
    if (now - m_lastKeyAt > SearchPauseMs)
        m_prefix.clear();
    // Also set for a character that is then dropped, so a wrong key does not use up the pause.
    m_lastKeyAt = now;
    const QString candidate = m_prefix + typed;
    // Over the length limit the character is dropped and the prefix kept. Otherwise, after "mar"
    // has found Martin, an "x" that matches nothing leaves "mar" in place for the next key.
    if (candidate.size() > SearchMaxLength)
        return std::nullopt;
    std::optional<db::Row> found = firstStartingWith(candidate);
    if (found)
        m_prefix = candidate;
    return found;
}

// The first row in the list table's order whose shown field begins with the prefix, ignoring
// case: one search in the engine, which leaves the table where it stood.
std::optional<db::Row> TDBLookupComboBox::firstStartingWith(const QString& prefix)
{
    // The search needs a TTable; with a list of another dataset type typing finds nothing.
    db::TTable* list = listTable();
    const db::TField* shown = m_list.field();
    if (!list || !shown || !list->Active())
        return std::nullopt;
    db::Row row;
    if (!list->FindPrefix(*shown, prefix, row))
        return std::nullopt;
    return row;
}

int TDBLookupComboBox::searchPosition(const QString& typed)
{
    const std::optional<db::Row> found = search(typed);
    // A found row proves that listTable() is not null, since firstStartingWith() returns nothing
    // without one.
    return found ? listTable()->PositionOf(*found) : -1;
}

void TDBLookupComboBox::dropDown()
{
    db::TDataSet* list = listDataSet();
    db::TField* shown = m_list.field();
    if (isDroppedDown() || !list || !shown || !list->Active())
        return;
    // RecNo() serves directly as the row to highlight, but only while the list stands on the bound
    // key; another window may have moved it.
    m_dropList->open(list, shown, listOnBoundRow() ? list->RecNo() : -1);
    update();
}

void TDBLookupComboBox::closeUp() { m_dropList->hide(); }

bool TDBLookupComboBox::isDroppedDown() const { return m_dropList->isVisible(); }

void TDBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    guard([&] {
        const int key = event->key();
        // The keypad flag is removed because the tests below compare for exact modifiers, and
        // arrow keys can carry it.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if ((modifiers == Qt::AltModifier && (key == Qt::Key_Down || key == Qt::Key_Up))
            || (modifiers == Qt::NoModifier && key == Qt::Key_F4)) {
            dropDown();
            return;
        }
        if (modifiers == Qt::NoModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            step(key == Qt::Key_Down);
            return;
        }
        const QString typed = event->text();
        // Shift is let through for capitals. Text typed with Ctrl, Alt or Meta goes to the base
        // class.
        if ((modifiers & ~Qt::ShiftModifier) == Qt::NoModifier && !typed.isEmpty() && typed.front().isPrint()) {
            // On the closed control a match is stored in the field at once, while in the open list
            // it is just highlighted. Printable text without a match is still consumed.
            if (const std::optional<db::Row> found = search(typed); found && listKey())
                selectKey(found->values[size_t(listKey()->index())]);
            return;
        }
        QWidget::keyPressEvent(event);
    });
}

void TDBLookupComboBox::mousePressEvent(QMouseEvent* event)
{
    guard([&] {
        if (event->button() == Qt::LeftButton)
            dropDown();
        else
            QWidget::mousePressEvent(event);
    });
}

void TDBLookupComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = false;
    option.frame = true;
    option.currentText = m_text;
    // Draws the button as pressed while the list is open. dropDown() and the list's hideEvent()
    // ask for the repaint on each change.
    if (isDroppedDown())
        option.state |= QStyle::State_On;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

QSize TDBLookupComboBox::sizeHint() const
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    // Room for twenty letters of the current font, whatever the names are, so the layout does not
    // shift as the text changes.
    const QSize text(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 20, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
}

}
