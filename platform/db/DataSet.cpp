/*
 * Keeps a dataset's active row, state and navigation flags in step with the cursor that a table or
 * query supplies beneath. Moves and new rows first settle a pending row; resync then brings the
 * cursor's row into m_buf and computes its lookup and calculated values before the linked sources
 * are told. Assignments to stored fields change m_buf and are written by Post, which settles the
 * detail datasets first. Rows marked unread are read at the next question, so methods that need
 * the cursor begin with checkActive or readPending.
 */
#include "platform/db/DataSet.h"

#include "platform/db/Errors.h"
#include "platform/db/Turn.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace db {

TDataSet::TDataSet(QObject* parent, const QString& name) : QObject(parent) { setObjectName(name); }

TDataSet::~TDataSet()
{
    // Sources may outlive the dataset and must not keep a pointer to it. The cursor cannot be
    // closed from here: closeCursor belongs to the derived class, which is already destroyed.
    for (TDataSource* source : m_sources)
        source->m_dataSet = nullptr;
}

void TDataSet::error(const QString& message) const { throw EDatabaseError(Name(), message); }

void TDataSet::checkActive() const
{
    if (!Active())
        error(QStringLiteral("Cannot perform this operation on a closed dataset"));
    readPending();
}

// The empty row is not marked derived, which sends bufferValue through completedValue and so to
// the pending read.
void TDataSet::markUnread()
{
    m_unread = true;
    m_buf = emptyRow();
    m_eof = m_bof = true;
}

// A read that failed is tried again by the next question.
void TDataSet::readUnreadNow()
{
    // Cleared before the read: readUnread may use methods that call readPending, which would
    // otherwise come back here without end.
    m_unread = false;
    try {
        readUnread();
    } catch (...) {
        m_unread = true;
        throw;
    }
}

// A field's index is its place both in m_fields and in a row's values. Fields are only ever
// appended, so indexes already given stay right.
void TDataSet::addField(TField* field)
{
    field->m_index = int(m_fields.size());
    m_fields.push_back(field);
    m_buf.values.resize(m_fields.size());
}

TField* TDataSet::FindField(const QString& fieldName) const
{
    // Texts of other sizes never compare equal ignoring case (each character folds to one).
    for (TField* f : m_fields)
        if (f->m_fieldName.size() == fieldName.size() && f->m_fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& fieldName) const
{
    TField* f = FindField(fieldName);
    if (!f)
        error(QStringLiteral("Field '%1' not found").arg(fieldName));
    return f;
}

void TDataSet::createFieldsFor(const Statement& rows)
{
    for (int c = 0; c < rows.columnCount(); ++c) {
        const QString col = rows.columnName(c);
        if (col.compare(QLatin1String("rid"), Qt::CaseInsensitive) == 0)
            continue; // the row identity is no field
        int size = 0;
        switch (rows.declaredType(c, &size)) {
        case ColumnType::Integer: new TIntegerField(this, col); break;
        case ColumnType::Text: new TStringField(this, col, size); break;
        case ColumnType::Money: new TCurrencyField(this, col); break;
        case ColumnType::Date: new TDateField(this, col); break;
        case ColumnType::Time: new TTimeField(this, col); break;
        case ColumnType::Boolean: new TBooleanField(this, col); break;
        }
    }
}

Row TDataSet::emptyRow() const
{
    Row r;
    r.values.resize(m_fields.size());
    return r;
}

namespace {
// completedValue returns a reference, so its empty answer has to outlive the call.
const QVariant noValue;
}

const QVariant& TDataSet::completedValue(int index) const
{
    if (!Active() || index < 0 || index >= int(m_active->values.size()))
        return noValue;
    readPending();
    completeDerived();
    return m_active->values[size_t(index)];
}

const Row& TDataSet::activeRow() const
{
    if (Active()) {
        readPending();
        completeDerived();
    }
    return *m_active;
}

// The current row may have been read while a table its lookups read was still closed (a data
// module opens its tables one by one): once every such table is open it is computed again, when
// it is next read, as rows read later by position already are.
void TDataSet::completeDerived() const
{
    // Only the current row in browse state is completed here. A pending row is computed as it is
    // assigned, and while OnCalcFields runs a field read would otherwise start the computation
    // again.
    if (m_buf.derived || m_active != &m_buf || m_calculating || m_state != TDataSetState::dsBrowse || !cursorHasRow())
        return;
    for (const LookupGroup& g : m_lookups)
        if (!g.table->Active())
            return;
    auto* self = const_cast<TDataSet*>(this);
    self->computeDerived(self->m_buf);
    self->cursorKeepDerived(self->m_buf);
}

void TDataSet::notify(DataEventKind kind, TField* field)
{
    if (m_disabled > 0)
        return; // the last resume tells every link that the data changed
    // A copy is walked, because a listener may link or unlink a source meanwhile and invalidate
    // the loop over m_sources.
    for (TDataSource* source : std::vector<TDataSource*>(m_sources))
        source->notify({kind, field});
}

void TDataSet::DisableControls() { ++m_disabled; }

void TDataSet::EnableControls()
{
    // Calls nest: after two DisableControls the first EnableControls stays silent and the second
    // notifies. A surplus call does nothing.
    if (m_disabled > 0 && --m_disabled == 0)
        notify(DataEventKind::DataSetChanged);
}

std::vector<TDataSet*> TDataSet::details() const
{
    std::vector<TDataSet*> result;
    for (TDataSource* source : m_sources)
        for (TDataLink* link : source->links())
            if (TDataSet* d = link->detailDataSet())
                result.push_back(d);
    return result;
}

// Fills the lookup fields group by group, then the calculated ones, whose handler may read them. A
// group takes the answer its row's statement read, else one offered by offerLookups, else searches
// through lookUp. With `assigned` set, open groups keyed on other fields keep their values, but
// the calculated fields are still computed again.
void TDataSet::computeDerived(Row& row, TField* assigned)
{
    if (!m_lookupsBuilt)
        buildLookups();
    // A lookup into a table not yet open finds nothing; such a row is computed again when next
    // read instead of keeping the empty value.
    bool complete = true;
    std::vector<QVariant> results = std::move(m_lookupResults); // its room is kept from row to row
    for (LookupGroup& g : m_lookups) {
        if (!g.table->Active()) {
            for (TField* f : g.fields)
                row.values[size_t(f->index())] = QVariant();
            complete = false;
            continue;
        }
        // A pending row of the lookup table is posted or cancelled before the search. Posting
        // raises m_changes, which lookupStamp returns by default, so this has to come before the
        // stamp is compared.
        g.table->settle();
        if (assigned && assigned->index() != g.keyIndex)
            continue;
        const QVariant& key = row.values[size_t(g.keyIndex)];
        if (!key.isValid()) {
            for (TField* f : g.fields)
                row.values[size_t(f->index())] = QVariant();
            continue;
        }
        // These values came with the row and only need converting to the field's type. Once the
        // table's stamp has moved on they may be outdated, and the group is looked up again.
        if (g.read && row.lookupsRead && g.table->lookupStamp() == g.stamp) {
            for (TField* f : g.fields)
                if (QVariant& read = row.values[size_t(f->index())]; !f->holdsAsIs(read))
                    read = f->convert(read);
            continue;
        }
        if (!g.plan) {
            QStringList names;
            for (TField* f : g.fields)
                names << f->LookupResultField;
            g.plan = g.table->prepareLookup(g.lookupKey, names, readsSnapshot());
        }
        // An offer replaces the search only for the same key, in the same turn and while answersAt
        // has not changed; 0 means there is none. It is cleared below whether used or not, so it
        // serves one row at most.
        if (g.offeredAt != 0 && sameTurn(g.offeredTurn) && g.offeredAt == g.plan->answersAt() && g.offeredKey == key)
            results = g.offered;
        else
            lookUp(g, key, results);
        g.offeredAt = 0;
        for (size_t i = 0; i < g.fields.size(); ++i)
            row.values[size_t(g.fields[i]->index())] = g.fields[i]->convert(results[i]);
    }
    m_lookupResults = std::move(results);
    // The row's values no longer count as raw answers of its statement, so a later computation
    // does not take that shortcut again.
    row.lookupsRead = false;
    computeCalculated(row);
    row.derived = complete;
}

void TDataSet::computeCalculated(Row& row)
{
    if (OnCalcFields) {
        // Open sets m_calculatedFor to size_t(-1), which no field count equals, so the list is
        // rebuilt after each opening and whenever fields were added.
        if (m_calculatedFor != m_fields.size()) {
            m_calculated.clear();
            for (TField* f : m_fields)
                if (f->FieldKind == TFieldKind::fkCalculated)
                    m_calculated.push_back(f->index());
            m_calculatedFor = m_fields.size();
        }
        // Cleared first, so that a field the handler leaves unassigned does not keep its earlier
        // value.
        for (int f : m_calculated)
            row.values[size_t(f)] = QVariant();
        // While the handler runs, fields read and write `row`, which may be one that rowAt was
        // asked for and not m_buf. m_calculating lets assign accept fields that are not stored.
        // Both are put back even if the handler throws.
        const QScopedValueRollback active(m_active, &row);
        const QScopedValueRollback calculating(m_calculating, true);
        OnCalcFields(*this);
    }
}

void TDataSet::deriveFromReadLookups(Row& row)
{
    computeCalculated(row);
    row.derived = true;
}

void TDataSet::offerLookups(const std::vector<const TField*>& fields, const std::vector<QVariant>& keys,
                            const std::vector<QVariant>& answers)
{
    // An offer is kept only if it answers every field of a group that already has a plan: with two
    // answers for three fields, the group searches as usual. The earlier offer is dropped in
    // either case.
    for (LookupGroup& g : m_lookups) {
        g.offeredAt = 0;
        if (!g.plan)
            continue;
        std::vector<QVariant> offered;
        QVariant key;
        for (TField* f : g.fields) {
            const auto at = std::find(fields.begin(), fields.end(), f);
            if (at == fields.end())
                break;
            key = keys[size_t(at - fields.begin())];
            offered.push_back(answers[size_t(at - fields.begin())]);
        }
        if (offered.size() != g.fields.size())
            continue;
        g.offeredKey = key;
        g.offered = std::move(offered);
        g.offeredAt = g.plan->answersAt();
        g.offeredTurn = currentTurn();
    }
}

void TDataSet::resync()
{
    if (cursorHasRow()) {
        cursorRead(m_buf);
        // A row computed before comes back from the cursor marked derived and is not computed
        // again. With no row, the calculated fields are still worked out over empty values.
        if (!m_buf.derived) {
            computeDerived(m_buf);
            cursorKeepDerived(m_buf);
        }
    } else {
        m_buf = emptyRow();
        computeDerived(m_buf);
    }
}

bool TDataSet::IsEmpty() const
{
    readPending();
    // A new row being inserted counts, so a table without stored rows is not empty during the
    // insert.
    return !Active() || (!cursorHasRow() && m_state != TDataSetState::dsInsert);
}

void TDataSet::Open()
{
    if (Active())
        return;
    ++m_changes;
    m_calculatedFor = size_t(-1); // field kinds are settled by the time a dataset opens
    openCursor();
    m_unread = false;
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    m_bof = true;
    // Without rows cursorFirst is false, so an empty dataset opens with both Bof and Eof true.
    m_eof = !cursorFirst();
    try {
        resync();
    } catch (...) {
        // If the first row cannot be read or computed, the dataset is closed again and does not
        // stay half open.
        Close();
        throw;
    }
    notify(DataEventKind::ActiveChanged);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // A pending row is dropped here, not posted; a caller that wants it stored must settle it
    // first.
    m_state = TDataSetState::dsInactive;
    m_modified = false;
    for (LookupGroup& g : m_lookups)
        g.answers.clear(); // the next opening reads a newer snapshot
    closeCursor();
    m_unread = false;
    m_buf = emptyRow();
    m_eof = m_bof = true;
    notify(DataEventKind::ActiveChanged);
}

// A pending row is stored when a field was assigned since it began, otherwise dropped.
void TDataSet::updateRecord()
{
    // Sent even while controls are disabled: a control's pending text is part of the row.
    for (TDataSource* source : std::vector<TDataSource*>(m_sources))
        source->notify({DataEventKind::UpdateRecord});
}

void TDataSet::settle()
{
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert) {
        // Controls hand over their text first: that may assign a field and set m_modified, which
        // makes the difference between Post and Cancel.
        updateRecord();
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::settleDetails()
{
    for (TDataSet* d : details())
        d->settle();
}

void TDataSet::First()
{
    checkActive();
    settle();
    m_eof = !cursorFirst();
    m_bof = true;
    resync();
    notify(DataEventKind::RecordChanged);
}

void TDataSet::Last()
{
    checkActive();
    settle();
    // Eof is true after Last even though a row is current; Bof becomes true only when there are no
    // rows.
    m_eof = true;
    m_bof = !cursorLast();
    resync();
    notify(DataEventKind::RecordChanged);
}

void TDataSet::Next()
{
    checkActive();
    settle();
    // Eof is set only by a move that fails: with three rows, the third Next after First sets it
    // and the third row stays current.
    if (cursorNext()) {
        m_eof = false;
        m_bof = false;
        resync();
        notify(DataEventKind::RecordChanged);
    } else {
        m_eof = true;
    }
}

void TDataSet::Prior()
{
    checkActive();
    settle();
    if (cursorPrior()) {
        m_bof = false;
        m_eof = false;
        resync();
        notify(DataEventKind::RecordChanged);
    } else {
        m_bof = true;
    }
}

// Counting the rows is left to whoever shows where the new row stands: a new order appended
// to a table of a million, shown in no grid, needs no count.
int TDataSet::insertPosition() const
{
    // Positions start at 0, so the row count is the place after the last row: 12 rows give 12. The
    // result replaces atEnd, and the rows are counted once per insert.
    if (m_insertAt == atEnd)
        m_insertAt = const_cast<TDataSet*>(this)->cursorRecordCount();
    return m_insertAt;
}

void TDataSet::beginInsert(int at)
{
    m_buf = emptyRow();
    initNewRow(m_buf);
    m_state = TDataSetState::dsInsert;
    // Starting values from initNewRow do not count as changes, so a new row nobody assigned to is
    // dropped by settle.
    m_modified = false;
    m_insertAt = at;
    computeDerived(m_buf);
    notify(DataEventKind::StateChanged);
    notify(DataEventKind::RecordChanged);
}

void TDataSet::Edit()
{
    checkActive();
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return;
    if (!CanModify())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    if (!cursorHasRow()) {
        // Editing a dataset that has no current row starts an insert instead.
        beginInsert(0);
        return;
    }
    // The edit starts from the row as stored now, not from the copy read earlier; if it is gone,
    // the edit is refused.
    if (!rereadCurrent(m_buf))
        throw EDBEngineError(QStringLiteral("Record/Key deleted."));
    // editLookups is ended on both paths, and the state becomes dsEdit only afterwards, so a
    // failed lookup leaves the dataset browsing.
    editLookups(true);
    try {
        computeDerived(m_buf);
    } catch (...) {
        editLookups(false);
        throw;
    }
    editLookups(false);
    cursorKeepDerived(m_buf);
    m_state = TDataSetState::dsEdit;
    m_modified = false;
    notify(DataEventKind::StateChanged);
    notify(DataEventKind::RecordChanged);
}

void TDataSet::Append()
{
    checkActive();
    if (!CanModify())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    settle();
    beginInsert(atEnd);
}

void TDataSet::Insert()
{
    checkActive();
    if (!CanModify())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    settle();
    // The position is taken after settle, since posting a pending row may move the cursor. With
    // row 4 current, the new row shows at 4.
    beginInsert(cursorHasRow() ? cursorRecNo() : 0);
}

void TDataSet::Post()
{
    checkActive();
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        error(QStringLiteral("Dataset not in edit or insert mode"));
    updateRecord();
    settleDetails();
    // A detail's handler may already have stored this row.
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    ++m_changes; // before the write: one that failed may have stored part of it all the same
    try {
        if (m_state == TDataSetState::dsInsert)
            writeInsert(m_buf);
        else
            writeUpdate(m_buf);
    } catch (...) {
        // Either way the error reaches the caller; what differs is whether the row stays pending
        // for another try.
        if (!keepsFailedRow())
            dropPending();
        throw;
    }
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    m_insertAt = -1;
    m_eof = m_bof = false;
    resync();
    notify(DataEventKind::StateChanged);
    notify(DataEventKind::DataSetChanged);
    // Called last, when the dataset is already browsing the stored row, so the handler may begin
    // another edit.
    if (AfterPost)
        AfterPost(*this);
}

// Nothing has to be undone in storage: resync replaces the changed m_buf with the cursor's row.
void TDataSet::dropPending()
{
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    m_insertAt = -1;
    resync();
    notify(DataEventKind::StateChanged);
    notify(DataEventKind::DataSetChanged);
}

void TDataSet::Cancel()
{
    checkActive();
    if (m_state == TDataSetState::dsBrowse)
        return;
    // Details are settled, not cancelled: a detail row with changes is posted even though its
    // master's row is given up.
    settleDetails();
    if (m_state == TDataSetState::dsBrowse)
        return;
    dropPending();
}

void TDataSet::Delete()
{
    checkActive();
    // A row being inserted is not stored yet, so deleting it only means dropping it.
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // The changes are dropped, but the deletion goes on with the stored row.
    if (m_state == TDataSetState::dsEdit) {
        m_state = TDataSetState::dsBrowse;
        m_modified = false;
        resync();
        notify(DataEventKind::StateChanged);
    }
    if (!CanModify())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    settleDetails();
    if (!cursorHasRow())
        error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    ++m_changes;
    writeDelete();
    m_bof = false;
    // Whatever row the cursor then stands on becomes current; Eof is true only if none is left.
    m_eof = !cursorHasRow();
    resync();
    notify(DataEventKind::DataSetChanged);
}

void TDataSet::assign(TField* field, QVariant value)
{
    // Lookup and calculated fields take values only while OnCalcFields runs. They go into the row
    // being computed and do not mark the dataset modified.
    if (!field->isStored()) {
        if (!m_calculating)
            throw EDatabaseError(field->objectName().isEmpty() ? field->FieldName() : field->objectName(),
                                 QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
        QVariant& target = m_active->values[size_t(field->index())];
        if (field->holdsAsIs(value))
            target = std::move(value);
        else
            target = field->convert(value);
        return;
    }
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        error(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->ReadOnly)
        throw EDatabaseError(field->objectName().isEmpty() ? field->FieldName() : field->objectName(),
                             QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
    QVariant& target = m_buf.values[size_t(field->index())];
    if (field->holdsAsIs(value))
        target = std::move(value);
    else
        target = field->convert(value);
    m_modified = true;
    // The lookups keyed on this field are renewed before OnChange runs, so the handler already
    // sees them: after a client code is assigned, a name looked up by it is the new client's.
    // m_modified is set earlier still, so a handler that settles the row stores it.
    computeDerived(m_buf, field);
    if (field->OnChange)
        field->OnChange(*field);
    notify(DataEventKind::FieldChanged, field);
}

int TDataSet::RecordCount()
{
    checkActive();
    return cursorRecordCount();
}

int TDataSet::RecNo() const
{
    if (!Active())
        return -1;
    readPending();
    return cursorHasRow() ? cursorRecNo() : -1;
}

bool TDataSet::rowAt(int position, Row& out)
{
    if (!Active())
        return false;
    readPending();
    if (!cursorRowAt(position, out))
        return false;
    // The current row does not move. The computed values are given back to the cursor under the
    // same position, so that it can keep them.
    if (!out.derived) {
        computeDerived(out);
        cursorKeepDerivedAt(position, out);
    }
    return true;
}

void TDataSet::MoveTo(int position)
{
    checkActive();
    // Moving to the current row does nothing while browsing, but with an edit pending it goes on
    // and settles that row.
    if (cursorHasRow() && position == cursorRecNo() && m_state == TDataSetState::dsBrowse)
        return;
    settle();
    if (cursorMoveTo(position)) {
        // Both flags are cleared even on the first or last row: after a move to 0, Bof is false
        // until Prior fails.
        m_eof = m_bof = false;
        resync();
        notify(DataEventKind::RecordChanged);
    }
}

std::unique_ptr<LookupPlan> TDataSet::prepareLookup(const QString&, const QStringList&, bool)
{
    // error never returns, so no value is needed after it.
    error(QStringLiteral("Lookups are not supported on this dataset"));
}

QString TDataSet::lookupExpression(const QString&, const QString&, const QString&, const TDatabase*) const { return {}; }

}
