#pragma once
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Statement;
class TDatabase;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// A prepared lookup into a dataset: the result fields of its first row whose key field equals
// a value, in the dataset's current order, found without moving it.
class LookupPlan {
public:
    virtual ~LookupPlan() = default;
    virtual void run(const QVariant& key, std::vector<QVariant>& results) = 0; // nulls when none
    // The same for several keys at once, the results in the keys' order.
    // Where an answer read beside another statement still holds: the same number while the
    // lookup's connection made no exchange since and the table kept its order; 0 where none does.
    virtual quint64 answersAt() const { return 0; }
    virtual void runMany(const std::vector<QVariant>& keys, std::vector<std::vector<QVariant>>& results)
    {
        results.resize(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            run(keys[i], results[i]);
    }
};

// One row's values, one per field (stored, lookup and calculated), and its identity in storage.
struct Row {
    std::vector<QVariant> values;
    qint64 rid = 0;
    bool derived = false; // lookups and calculated fields computed
    // Its lookup fields hold, not yet converted, what its own statement read for them.
    bool lookupsRead = false;
};

// The rules every dataset follows: states, the settling of pending rows, navigation flags,
// field assignment with lookups, calculated fields and change handlers, master/detail news and
// suspended control updates. Tables and queries only supply the row cursor beneath.
class TDataSet : public QObject {
public:
    TDataSet(QObject* parent, const QString& name);
    ~TDataSet() override;

    QString Name() const { return objectName(); }

    bool Active() const { return m_state != TDataSetState::dsInactive; }
    void setActive(bool active) { active ? Open() : Close(); }
    void Open();
    void Close();
    TDataSetState State() const { return m_state; }
    bool Eof() const
    {
        readPending();
        return m_eof;
    }
    bool Bof() const
    {
        readPending();
        return m_bof;
    }
    bool IsEmpty() const;
    bool Modified() const { return m_modified; }

    void First();
    void Last();
    void Next();
    void Prior();

    void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode() { settle(); }

    const std::vector<TField*>& Fields() const { return m_fields; }
    TField* FindField(const QString& fieldName) const;
    TField* FieldByName(const QString& fieldName) const;

    std::function<void(TDataSet&)> AfterPost;
    std::function<void(TDataSet&)> OnCalcFields;

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disabled > 0; }

    virtual bool CanModify() const { return true; }

    // For grids: positions are 0-based over the rows the cursor knows of.
    int RecordCount();
    int RecNo() const; // -1 with no current row
    bool rowAt(int position, Row& out);
    void MoveTo(int position);
    virtual bool canFetchMore() const { return false; }
    virtual void fetchMore() {}
    int insertPosition() const; // where the row being inserted shows
    const Row& activeRow() const;

    // Used by field objects.
    const QVariant& bufferValue(int index) const
    {
        if (m_buf.derived && Active() && index >= 0 && index < int(m_active->values.size()))
            return m_active->values[size_t(index)]; // nothing left to compute
        return completedValue(index);
    }
    void assign(TField* field, QVariant value);

    // The answers of the current row's lookups `fields`, by the keys `keys`, read with their
    // result fields' types beside another statement: the next lookup of the same key takes
    // them while they still hold (LookupPlan::answersAt), within the same turn of the program
    // (Turn.h), instead of asking again.
    void offerLookups(const std::vector<const TField*>& fields, const std::vector<QVariant>& keys,
                      const std::vector<QVariant>& answers);
    // `forSnapshot`: the lookup serves rows of a query, read from the query's own snapshot.
    virtual std::unique_ptr<LookupPlan> prepareLookup(const QString& keyField, const QStringList& resultFields,
                                                      bool forSnapshot);
    // The plan's answer for the key `outerKey`, an expression of a statement on `database`, as
    // a column that statement reads beside its own; empty where it would not answer the same.
    virtual QString lookupExpression(const QString& keyField, const QString& resultField, const QString& outerKey,
                                     const TDatabase* database) const;
    // Changes whenever an answer read before may no longer be what the plan answers.
    virtual quint64 lookupStamp() const { return m_changes; }

protected:
    // The cursor beneath; positions are 0-based within the cursor's rows.
    virtual void openCursor() = 0;
    virtual void closeCursor() = 0;
    virtual bool cursorFirst() = 0;
    virtual bool cursorLast() = 0;
    virtual bool cursorNext() = 0;  // false at the end, staying on the last row
    virtual bool cursorPrior() = 0; // false at the start, staying on the first row
    virtual bool cursorHasRow() const = 0;
    virtual void cursorRead(Row& out) = 0;
    virtual void cursorKeepDerived(const Row& row) = 0;
    virtual int cursorRecNo() const = 0;
    virtual int cursorRecordCount() = 0;
    virtual bool cursorMoveTo(int position) = 0;
    virtual bool cursorRowAt(int position, Row& out) = 0;
    virtual void cursorKeepDerivedAt(int position, const Row& row) = 0;
    // The values of `field` in rows read beyond those asked for so far, at most `most`, where
    // the engine has already sent them: their lookups can be asked for together.
    virtual void cursorValuesAhead(int field, int most, std::vector<QVariant>& values)
    {
        (void)field, (void)most, (void)values;
    }
    // Writing; a kind that cannot write is read-only.
    virtual void writeInsert(Row&) {}
    virtual void writeUpdate(Row&) {}
    virtual void writeDelete() {}
    virtual bool rereadCurrent(Row&) { return true; }
    // Around the lookups of a row being edited, once it is read again (`begin`) and after.
    virtual void editLookups(bool begin) { (void)begin; }
    // Whether a row that failed to be stored stays pending for the operator to try again:
    // only inside a transaction, which the operator then confirms or gives up. Otherwise it is
    // dropped, so that no later, unrelated store or commit takes it along unseen.
    virtual bool keepsFailedRow() const { return true; }
    // The values a new row starts with (a detail takes its master's).
    virtual void initNewRow(Row&) {}
    virtual bool readsSnapshot() const { return false; }
    // Datasets whose rows follow this one's current row.
    virtual std::vector<TDataSet*> details() const;

    // The lookups that a statement on `database` can answer along with its rows, each as the
    // column it adds for a lookup field; `keyColumn` names a stored key field's column in that
    // statement. From then on rows whose lookupsRead is set take those answers, for as long as
    // the lookup table has changed nothing since.
    struct ReadLookup {
        int field;
        QString sql;
    };
    std::vector<ReadLookup> readableLookups(const TDatabase* database,
                                            const std::function<QString(const TField&)>& keyColumn);
    void forgetReadLookups(); // the statement could not take them

    // Without field objects of its own, a dataset takes one per column of its rows.
    void createFieldsFor(const Statement& rows);
    void checkActive() const;
    [[noreturn]] void error(const QString& message) const;
    void notify(DataEventKind kind, TField* field = nullptr);
    void resync(); // the cursor's current row becomes the active row
    void setEofBof(bool eof, bool bof) { m_eof = eof; m_bof = bof; }
    void settle();
    void updateRecord();
    void countStoredWrite() { ++m_changes; } // one made outside Post
    // The rows are read when next asked for, by readUnread(): a detail whose master moves
    // twice before anyone looks (a new order appended, then given its number) reads once.
    void markUnread();
    virtual void readUnread() {}
    void readPending() const
    {
        if (m_unread)
            const_cast<TDataSet*>(this)->readUnreadNow();
    }
    // A row whose every lookup was read beside it: only its calculated fields are computed.
    void deriveFromReadLookups(Row& row);
    Row emptyRow() const;
    int fieldCount() const { return int(m_fields.size()); }

private:
    friend class TField;
    friend class TDataSource;
    void addField(TField* field);
    struct LookupGroup {
        TDataSet* table = nullptr;
        int keyIndex = -1;
        QString lookupKey;
        std::vector<TField*> fields;
        std::unique_ptr<LookupPlan> plan;
        // A dataset reading one snapshot finds the same answer for a key every time it asks: the
        // answers by whole-number key are kept until it is closed (a list of a million orders
        // names a hundred thousand clients, each many times).
        QHash<qint64, std::vector<QVariant>> answers;
        bool read = false;   // answered by the rows' own statement
        quint64 stamp = 0;   // the table's lookupStamp() when that statement was made
        // The columns made for a statement, kept while the table and the key column are the same.
        std::vector<ReadLookup> readColumns;
        QString readKey;
        const TDatabase* readDatabase = nullptr;
        quint64 readMadeAt = 0;
        QVariant offeredKey; // answers read beside another statement, see offerLookups
        std::vector<QVariant> offered;
        quint64 offeredAt = 0;
        quint64 offeredTurn = 0; // they stand for a later answer within this turn only
    };
    // Lookups sharing a table and a key are answered by one search; after an assignment only
    // those keyed on the assigned field search again.
    void computeDerived(Row& row, TField* assigned = nullptr);
    void computeCalculated(Row& row);
    void lookUp(LookupGroup& g, const QVariant& key, std::vector<QVariant>& results);
    void completeDerived() const;
    const QVariant& completedValue(int index) const;
    void buildLookups();
    void settleDetails();
    static constexpr int atEnd = -2;
    void beginInsert(int at); // `at` a position, or atEnd
    void dropPending();
    void readUnreadNow();

    std::vector<TField*> m_fields;
    std::vector<TDataSource*> m_sources;
    TDataSetState m_state = TDataSetState::dsInactive;
    Row m_buf;
    Row* m_active = &m_buf;
    bool m_eof = true;
    bool m_bof = true;
    bool m_unread = false;
    bool m_modified = false;
    bool m_calculating = false;
    quint64 m_changes = 0; // openings and stored writes
    int m_disabled = 0;
    mutable int m_insertAt = -1; // atEnd until a grid asks where that is
    std::vector<LookupGroup> m_lookups;
    bool m_lookupsBuilt = false;
    std::vector<QVariant> m_lookupResults;
    // The calculated fields, found again at each opening and once fields are added.
    std::vector<int> m_calculated;
    size_t m_calculatedFor = 0;
};

}
