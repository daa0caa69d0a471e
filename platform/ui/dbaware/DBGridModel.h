#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <deque>
#include <set>

namespace ui {

// One column of a data grid. Width -1 takes the field's default width; invalid colours take
// the grid's (the window colour for cells, the fixed colour for titles).
struct TDBGridColumn {
    QString FieldName;
    QString Title;
    int Width = -1;
    QColor Color;
    QColor TitleColor;
    bool ReadOnly = false;
    // The title's text: the grid's title font and text colour unless set.
    QColor TitleFontColor;
    bool TitleBold = false;
    Qt::Alignment TitleAlignment = Qt::AlignLeft;
};

// What the indicator column shows beside the current row.
enum class TDBGridMark { Current, Editing, Inserting };

// The rows of a data source's dataset as a table of texts. Positions in the model are the
// dataset's positions, with the row being inserted shown where the dataset places it and,
// on an empty dataset the grid may write to, one blank row to type into.
//
// Rows are read as the view reaches them: the view's fetchMore reaches the dataset's, and
// painting reads a row through rowAt() without moving the dataset. Nothing here throws into
// Qt: a failure while Qt asks for data is handed to the application's error box afterwards.
class TDBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDBGridModel(QObject* parent);
    ~TDBGridModel() override;

    void setDataSource(db::TDataSource* source);
    db::TDataSource* dataSource() const;
    db::TDataSet* dataSet() const; // null when unbound or its dataset is gone

    TDBGridColumn& addColumn(TDBGridColumn column);
    const TDBGridColumn& column(int index) const { return m_columns[size_t(index)]; }
    db::TField* field(int column) const; // null while the dataset has no such field

    void setReadOnly(bool readOnly);
    bool writable() const; // the dataset may be changed through the grid
    bool cellEditable(int column) const; // text may be typed into it
    bool isLookupColumn(int column) const;

    int currentRow() const { return m_current; } // -1 with no row
    TDBGridMark mark() const;
    // The dataset position of a grid row, as it is before the row being inserted is stored or
    // dropped; the row being inserted itself keeps its place.
    int storedPosition(int row) const;
    // The current row is a line begun and not yet typed into, or the blank row of an empty
    // dataset: moving on from it begins nothing new.
    bool currentIsUntouchedNewLine() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The dataset's current row, its state or its rows changed; the grid follows.
    void dataSetMoved();
    // The row is about to be stored: the open cell editor writes its text first.
    void updateRecord();

private:
    class Link;
    void dataEvent(db::DataEventKind kind);
    int countRows() const;
    int findCurrentRow() const;
    void resetRows(int rows);
    void allChanged();
    const db::Row* rowFor(int row) const;
    QString cellText(int row, int column) const;
    void resolveFields();

    std::unique_ptr<Link> m_link;
    std::deque<TDBGridColumn> m_columns; // a deque: addColumn hands out references
    std::vector<db::TField*> m_fields;
    bool m_readOnly = false;
    int m_rows = 0;
    int m_current = -1;
    bool m_insertShown = false;
    mutable int m_cachedPosition = -1;
    mutable db::Row m_cachedRow;
    mutable std::set<int> m_failedRows; // shown blank until the rows are read anew
};

}
