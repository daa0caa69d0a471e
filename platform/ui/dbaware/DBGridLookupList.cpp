/*
 * Fills a popup with the values of a lookup table and returns the chosen key to the grid. open()
 * builds two sequences of equal length, the texts in the model and the keys in m_keys, and the row
 * number ties them together. Typing moves the highlight through search(), while Enter or a click
 * ends in choose(), which hides the list and then calls the grid. Closing with hide() alone tells
 * the grid nothing.
 */
#include "platform/ui/dbaware/DBGridLookupList.h"
#include "platform/ui/Guard.h"

#include "platform/db/Errors.h"
#include "platform/db/Table.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/dbaware/PopupKeys.h"

#include <QKeyEvent>
#include <QScreen>

namespace ui {

TDBGridLookupList::TDBGridLookupList(TDBGrid* grid) : QListView(grid), m_grid(grid)
{
    setModel(&m_texts);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setObjectName(QStringLiteral("LookupList"));
    setWindowFlags(Qt::Popup);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAttribute(Qt::WA_WindowPropagation); // the grid's font and colours, though a window of its own
}

void TDBGridLookupList::open(const db::TField& field, const QVariant& currentKey, const QRect& cell)
{
    // A null LookupDataSet also gives a null pointer here, so it ends in the same error as a
    // dataset of another type.
    auto* table = dynamic_cast<db::TTable*>(field.LookupDataSet);
    if (!table)
        throw db::EDatabaseError(field.FieldName(), QStringLiteral("Lookups are not supported on this dataset"));
    const db::TField* key = table->FieldByName(field.LookupKeyFields);
    const db::TField* result = table->FieldByName(field.LookupResultField);
    m_keys.clear();
    m_prefix.clear();
    // The table's rows in one read that leaves it where it stands: it may be current elsewhere.
    QStringList texts;
    int highlighted = -1;
    table->ReadColumns({key, result}, [&](const std::vector<QVariant>& values) {
        // The size before the push is this row's number. The first row with an equal key wins and
        // later duplicates are passed over.
        if (highlighted < 0 && currentKey.isValid() && values[0] == currentKey)
            highlighted = int(m_keys.size());
        m_keys.push_back(values[0]);
        texts << db::TField::displayText(result->DataType(), values[1]);
    });
    // Setting the list resets the model and with it the view's current row, so the highlight is
    // set afterwards. With no match, -1 becomes row 0.
    m_texts.setStringList(texts);
    const int count = int(texts.size());
    if (count > 0)
        setCurrentIndex(m_texts.index(std::max(highlighted, 0)));

    // Three values give three lines, 200 give seven, and an empty table still gets one line,
    // measured from the font because there is no row to measure.
    const int shown = std::clamp(count, 1, visibleRows);
    const int rowHeight = count > 0 ? sizeHintForRow(0) : fontMetrics().height();
    resize(std::max(cell.width(), 80), shown * rowHeight + 2 * frameWidth());
    QPoint at = cell.bottomLeft() + QPoint(0, 1);
    // Too low for the screen, the list goes above the cell. With the cell's top at 1000 and a
    // height of 150 it starts at 850. This needs the height set by resize().
    if (const QScreen* screen = m_grid->screen(); screen && at.y() + height() > screen->availableGeometry().bottom())
        at.setY(cell.top() - height());
    move(at);
    show();
    setFocus(Qt::PopupFocusReason);
    if (currentIndex().isValid())
        scrollTo(currentIndex(), QAbstractItemView::PositionAtTop);
}

// Scans from the top, so the first match in table order is taken; without a match the highlight
// stays. An empty prefix would match row 0, which is why Backspace does not search with one.
bool TDBGridLookupList::search(const QString& prefix)
{
    const QStringList texts = m_texts.stringList();
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].startsWith(prefix, Qt::CaseInsensitive)) {
            setCurrentIndex(m_texts.index(i));
            scrollTo(currentIndex());
            return true;
        }
    }
    return false;
}

// The list closes first, so that an error raised by taking the value is shown over the grid.
void TDBGridLookupList::choose()
{
    const QModelIndex chosen = currentIndex();
    const QVariant key = chosen.isValid() ? m_keys[size_t(chosen.row())] : QVariant();
    hide();
    if (chosen.isValid())
        m_grid->lookupChosen(key);
}

// While the list is up it has the mouse, and a press anywhere else reaches it; a scroll area
// would pass such a press by and leave the list open.
bool TDBGridLookupList::event(QEvent* event)
{
    bool result = true;
    guard([&] {
        result = [&]() -> bool {
            if (event->type() == QEvent::MouseButtonPress
                && !rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                hide();
                return true;
            }
            return QListView::event(event);
        }();
    });
    return result;
}

void TDBGridLookupList::keyPressEvent(QKeyEvent* event)
{
    guard([&] {
        switch (popupKey(event)) {
        case PopupKey::Take:
            choose();
            return;
        case PopupKey::Close:
            hide();
            return;
        case PopupKey::Other:
            break;
        }
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        switch (event->key()) {
        case Qt::Key_Backspace:
            m_prefix.chop(1);
            if (!m_prefix.isEmpty())
                search(m_prefix);
            return;
        default:
            if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
                break;
            // With Apple, Apricot and Banana, typing "apr" reaches Apricot; "b" then fails as
            // "aprb" but succeeds alone, so the prefix becomes "b". A character that fails both
            // ways changes nothing.
            if (const QString typed = event->text(); !typed.isEmpty() && typed.front().isPrint()) {
                // A character that continues no value starts a new search of its own.
                if (search(m_prefix + typed))
                    m_prefix += typed;
                else if (search(typed))
                    m_prefix = typed;
                return;
            }
        }
        QListView::keyPressEvent(event);
    });
}

void TDBGridLookupList::mouseReleaseEvent(QMouseEvent* event)
{
    guard([&] {
        QListView::mouseReleaseEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        if (const QModelIndex clicked = indexAt(event->position().toPoint()); clicked.isValid()) {
            // choose() reads the current row, so the row under the released button must become
            // current first.
            setCurrentIndex(clicked);
            choose();
        }
    });
}

}
