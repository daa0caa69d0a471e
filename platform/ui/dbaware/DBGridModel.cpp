/*
 * Presents a dataset to Qt views as rows and columns of text. Dataset events come through Link
 * into dataEvent(), which compares the new row count with m_rows, announces an insertion, a
 * repaint or a reset, and then emits dataSetMoved(). Painting goes from data() through cellText()
 * to rowFor(), which picks the dataset's live buffer or a row read by position. m_rows is the
 * count Qt has been told, so it changes only between a begin and an end call. During an insertion
 * the rows below the new line are one ahead of their dataset positions.
 */
#include "platform/ui/dbaware/DBGridModel.h"

#include "platform/ui/Guard.h"

#include <QBrush>

namespace ui {

namespace {

bool isNumeric(db::TFieldType type)
{
    return type == db::TFieldType::ftInteger || type == db::TFieldType::ftCurrency;
}

}

class TDBGridModel::Link final : public db::TDataLink {
public:
    explicit Link(TDBGridModel* model) : m_model(model) {}
    void dataEvent(const db::DataEvent& event) override { m_model->dataEvent(event.kind); }

private:
    // Not owned. The model owns the link, so the pointer lasts as long as the link does.
    TDBGridModel* m_model;
};

TDBGridModel::TDBGridModel(QObject* parent) : QAbstractTableModel(parent), m_link(std::make_unique<Link>(this)) {}

// Defined here because unique_ptr needs the complete Link to destroy it.
TDBGridModel::~TDBGridModel() = default;

void TDBGridModel::setDataSource(db::TDataSource* source)
{
    m_link->setDataSource(source);
    // Brings rows and fields into line with the new source at once; a null source gives no rows.
    dataEvent(db::DataEventKind::ActiveChanged);
}

db::TDataSource* TDBGridModel::dataSource() const { return m_link->DataSource(); }

db::TDataSet* TDBGridModel::dataSet() const { return m_link->DataSet(); }

TDBGridColumn& TDBGridModel::addColumn(TDBGridColumn column)
{
    const int at = int(m_columns.size());
    beginInsertColumns({}, at, at);
    m_columns.push_back(std::move(column));
    // m_fields must keep one entry per column, since both are indexed by the same number. A
    // FieldName changed later through the returned reference is not looked up until the next
    // resolveFields().
    m_fields.push_back(nullptr);
    resolveFields();
    endInsertColumns();
    return m_columns.back();
}

// Fields are looked up again whenever the dataset opens: a query without field objects of
// its own makes them as it opens.
void TDBGridModel::resolveFields()
{
    db::TDataSet* ds = dataSet();
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_fields[i] = ds ? ds->FindField(m_columns[i].FieldName) : nullptr;
}

db::TField* TDBGridModel::field(int column) const
{
    if (!dataSet() || column < 0 || column >= int(m_fields.size()))
        return nullptr; // the fields die with their dataset
    return m_fields[size_t(column)];
}

void TDBGridModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    dataEvent(db::DataEventKind::DataSetChanged); // the blank row comes or goes
}

bool TDBGridModel::writable() const
{
    db::TDataSet* ds = dataSet();
    return ds && ds->Active() && ds->CanModify() && !m_readOnly;
}

bool TDBGridModel::cellEditable(int column) const
{
    const db::TField* f = field(column);
    // The field is tested first: a non-null one proves the column number is in range before
    // m_columns is indexed.
    return f && writable() && f->isStored() && !f->ReadOnly && !m_columns[size_t(column)].ReadOnly;
}

bool TDBGridModel::isLookupColumn(int column) const
{
    const db::TField* f = field(column);
    return f && f->FieldKind == db::TFieldKind::fkLookup && f->LookupDataSet;
}

TDBGridMark TDBGridModel::mark() const
{
    db::TDataSet* ds = dataSet();
    if (!ds || !ds->Active())
        return TDBGridMark::Current;
    switch (ds->State()) {
    case db::TDataSetState::dsInsert: return TDBGridMark::Inserting;
    case db::TDataSetState::dsEdit: return TDBGridMark::Editing;
    // The blank row of an empty dataset carries the inserting mark although no insertion has
    // begun.
    default: return ds->IsEmpty() ? TDBGridMark::Inserting : TDBGridMark::Current;
    }
}

int TDBGridModel::storedPosition(int row) const
{
    db::TDataSet* ds = dataSet();
    // With the new line at 2, grid rows 0 and 1 keep their positions, row 2 is the new line
    // itself, and row 3 is dataset position 2.
    if (ds && ds->Active() && ds->State() == db::TDataSetState::dsInsert && row > ds->insertPosition())
        return row - 1;
    return row;
}

bool TDBGridModel::currentIsUntouchedNewLine() const
{
    db::TDataSet* ds = dataSet();
    if (!ds || !ds->Active())
        return false;
    return (ds->State() == db::TDataSetState::dsInsert && !ds->Modified()) || ds->IsEmpty();
}

int TDBGridModel::countRows() const
{
    db::TDataSet* ds = dataSet();
    if (!ds || !ds->Active())
        return 0;
    const int stored = ds->RecordCount();
    // The new line is not yet part of RecordCount(), so five stored records show as six rows. An
    // empty dataset being inserted into gives one row, not a blank one as well.
    if (ds->State() == db::TDataSetState::dsInsert)
        return stored + 1;
    if (stored == 0 && writable())
        return 1;
    return stored;
}

int TDBGridModel::findCurrentRow() const
{
    db::TDataSet* ds = dataSet();
    if (!ds || !ds->Active())
        return -1;
    if (ds->State() == db::TDataSetState::dsInsert)
        return ds->insertPosition();
    const int position = ds->RecNo();
    if (position >= 0)
        return position;
    return writable() ? 0 : -1; // the blank row of an empty dataset
}

// Every change of the dataset is told here. The count is taken first: a failure to count
// reaches the dataset operation that caused the news and leaves the rows as they were.
void TDBGridModel::dataEvent(db::DataEventKind kind)
{
    // Leaves before any row is touched: the editor must still write its text into the record about
    // to be stored.
    if (kind == db::DataEventKind::UpdateRecord) {
        emit updateRecord();
        return;
    }
    db::TDataSet* ds = dataSet();
    const int rows = countRows();
    const bool inserting = ds && ds->Active() && ds->State() == db::TDataSetState::dsInsert;
    // The kept row may hold old values after any change, so it is read again when next needed.
    m_cachedPosition = -1;
    m_current = findCurrentRow();
    const bool wholeSet = kind == db::DataEventKind::ActiveChanged || kind == db::DataEventKind::DataSetChanged;
    if (wholeSet) {
        resetRows(rows);
    } else if (rows == m_rows) {
        allChanged();
    } else if (inserting && !m_insertShown && rows == m_rows + 1) {
        // With five rows and an insertion at 2, the count becomes six and one row is announced at
        // 2. The view can keep its scroll position, which a reset would lose.
        beginInsertRows({}, ds->insertPosition(), ds->insertPosition());
        m_rows = rows;
        endInsertRows();
        allChanged();
    } else if (!inserting && !m_insertShown && rows > m_rows) {
        // A query read further on its own, to reach a row it was moved to.
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
        allChanged();
    } else {
        // Changes that fit no case above, such as an abandoned insertion taking six rows back to
        // five, are told as a reset.
        resetRows(rows);
    }
    // Updated after the comparisons, which need to know whether the new line was shown before this
    // event.
    m_insertShown = inserting;
    emit dataSetMoved();
}

void TDBGridModel::resetRows(int rows)
{
    beginResetModel();
    // Inside the reset, so that views asking again afterwards find the fields of the dataset as it
    // is now.
    resolveFields();
    m_rows = rows;
    m_failedRows.clear();
    endResetModel();
}

void TDBGridModel::allChanged()
{
    // Without rows or columns there is no valid corner index to send.
    if (m_rows > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

int TDBGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int TDBGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

// The current row shows the dataset's own buffer, with what is being typed; others are read
// by position without moving the dataset, and the last one read is kept for its other cells.
const db::Row* TDBGridModel::rowFor(int row) const
{
    db::TDataSet* ds = dataSet();
    if (!ds || !ds->Active())
        return nullptr;
    int position = row;
    if (ds->State() == db::TDataSetState::dsInsert) {
        // Tested before m_current, because during an insertion the live buffer belongs to the new
        // line and the other rows need their position translated.
        if (row == ds->insertPosition())
            return &ds->activeRow();
        position = storedPosition(row);
    } else if (row == m_current) {
        return &ds->activeRow();
    }
    if (position == m_cachedPosition)
        return &m_cachedRow;
    if (m_failedRows.count(row))
        return nullptr;
    // Forgotten before the read: if rowAt() fails or throws, m_cachedRow may no longer hold the
    // row it was kept for. The returned pointer holds until another row is read into the same
    // buffer.
    m_cachedPosition = -1;
    if (!ds->rowAt(position, m_cachedRow))
        return nullptr;
    m_cachedPosition = position;
    return &m_cachedRow;
}

QString TDBGridModel::cellText(int row, int column) const
{
    const db::TField* f = field(column);
    const db::Row* r = f ? rowFor(row) : nullptr;
    if (!r || f->index() >= int(r->values.size()))
        return {};
    return db::TField::displayText(f->DataType(), r->values[size_t(f->index())]);
}

QVariant TDBGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        try {
            return cellText(index.row(), index.column());
        } catch (...) {
            // Shown blank, and not read again until the rows are read anew, so that one
            // failure makes one error box and not one per painting.
            m_failedRows.insert(index.row());
            m_cachedPosition = -1;
            reportLater(std::current_exception());
            return {};
        }
    case Qt::TextAlignmentRole: {
        const db::TField* f = field(index.column());
        const Qt::Alignment side = f && isNumeric(f->DataType()) ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(side | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole: {
        const QColor& color = m_columns[size_t(index.column())].Color;
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    default:
        return {};
    }
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(m_columns.size()))
        return m_columns[size_t(section)].Title;
    return {};
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (cellEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDBGridModel::canFetchMore(const QModelIndex& parent) const
{
    db::TDataSet* ds = dataSet();
    // Limited to browsing, so no rows are appended while an edit or an insertion is open.
    return !parent.isValid() && ds && ds->Active() && ds->State() == db::TDataSetState::dsBrowse && ds->canFetchMore();
}

void TDBGridModel::fetchMore(const QModelIndex& parent)
{
    db::TDataSet* ds = dataSet();
    if (parent.isValid() || !ds)
        return;
    // Starts at the present count, so a failed read announces nothing.
    int rows = m_rows;
    try {
        ds->fetchMore();
        rows = countRows();
    } catch (...) {
        reportLater(std::current_exception());
    }
    // Compared with m_rows as it is now: if reading already led to dataEvent(), the same rows are
    // not announced twice. Going from 50 to 80 announces rows 50 to 79.
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
}

}
