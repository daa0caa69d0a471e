#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {

// Column types as the layer stores them; the drivers map them to their engine.
enum class ColumnType { Integer, Text, Money, Date, Time, Boolean };

// A column's value read by its type without a QVariant, for readers that keep many rows.
struct ColumnValue {
    enum Kind : quint8 { Null, Integer, Real, Boolean, Text, Date, Time };
    Kind kind = Null;
    qint64 bits = 0; // the integer or boolean, a real's bits, a date's Julian day, a time's msecs
    QString text;
};

// A prepared statement. Placeholders are '?' in order; values are QVariant of int, qint64,
// double, bool, QString, QDate, QTime, or an invalid QVariant for null.
class Statement {
public:
    virtual ~Statement() = default;
    virtual void bind(int index, const QVariant& value) = 0;
    virtual bool step() = 0; // true while a row is available
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual ColumnType declaredType(int column, int* size) const = 0;
    virtual QVariant value(int column, ColumnType as) const = 0;
    virtual void read(int column, ColumnType as, ColumnValue& out) const = 0; // as value() reads it
    virtual void reset() = 0; // ends the statement's run and clears its bindings
    // Rows the next steps give without a round trip to a server (its rows already received, or
    // any number from an engine in the program itself); 0 where every step asks the server.
    virtual int rowsAtHand() const { return 0; }
    // `read`, a read with its values bound, goes right after this statement's next run, in the
    // same exchange, where the engine has exchanges; its own next run with the same values then
    // takes that answer, or failure, while the connection made no other exchange since. Its
    // bindings are left to it.
    virtual void readAfter(const Statement& read) { (void)read; }
    // `write`, a write with its values bound that this connection has run before, goes after
    // this statement's next run and its read, in the same exchange, where the engine has
    // exchanges; it runs only when all before it succeeded. False where it does not go.
    virtual bool writeAfter(Statement& write)
    {
        (void)write;
        return false;
    }
    // After the run that carried it: whether the write ran and gave back a row, which it then
    // holds as its step would have. One the engine refused ended the transaction there.
    virtual bool ranAhead() { return false; }
    // This read, with its values bound, goes after the next statement run on the connection,
    // in its exchange, as readAfter() sends it; withdrawn while it has not gone.
    virtual void readWithNext() {}
    virtual void withdrawRead() {}
};

// One storage connection. Statements from prepare() run on it and are always stepped to their
// end or reset at once, so none stays pending across a commit or rollback. Readers from
// prepareReader() may stay half-read for as long as their dataset is open; a driver runs them
// where that cannot hold back the connection's own commits.
class Connection {
public:
    virtual ~Connection() = default;
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    virtual std::unique_ptr<Statement> prepareReader(const QString& sql) = 0;
    virtual void exec(const QString& sql) = 0;
    virtual qint64 insertRow(Statement& insert) = 0; // runs an INSERT, returns the new row id
    // The first column of the first row `sql` yields, read as `as`; null when it yields none.
    QVariant readValue(const QString& sql, ColumnType as = ColumnType::Integer, const QVariantList& params = {});
    virtual qint64 changes() const = 0;              // rows touched by the last statement
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0; // as the engine sees it
    virtual bool tableExists(const QString& table) = 0;
    virtual QStringList indexColumns(const QString& index) = 0; // empty when no such index
    // Whether a unique index of `table` has `column` alone for its key, over every row.
    virtual bool uniqueOn(const QString& table, const QString& column) = 0;
    virtual QString engineName() const = 0;
    // What ORDER BY needs so that nulls sort before every value, as the layer's keys assume.
    virtual QString nullsFirst(bool descending) const = 0;
    // A condition, with one '?' for the prefix, that holds when `column` begins with the prefix
    // ignoring case, accented letters included.
    virtual QString startsWithIgnoringCase(const QString& column) const = 0;
    // A condition, with two '?' each for the same prefix, that an index built on
    // "{folded:column}" answers as a range: it holds for every text the one above holds for.
    virtual QString foldedPrefixRange(const QString& column) const = 0;
    // A column a statement describes as a whole number, compared as the layer reads its value.
    virtual QString asWholeNumber(const QString& column) const { return QStringLiteral("CAST(%1 AS BIGINT)").arg(column); }

    // The schema's version as the database keeps it (0: none), read and written inside the
    // transaction of an upgrade.
    virtual int storedSchemaVersion() = 0;
    virtual void storeSchemaVersion(int version) = 0;

    // What a SELECT of one row ends with to hold that row against other programs until the
    // transaction ends; empty where the engine locks the whole database at the first write.
    virtual QString lockRowClause() const { return {}; }
    // Holds the table against other programs' writes until the transaction ends; nothing to do
    // where the first write locks the whole database.
    virtual void lockTable(const QString& table) { (void)table; }
    // A read of one row beside the readers, in their snapshot.
    virtual std::unique_ptr<Statement> prepareReaderLookup(const QString& sql) { return prepareReader(sql); }
    // Changes each time the connection is made anew after it was lost: a transaction begun in
    // an earlier session is gone.
    virtual int session() const { return 0; }
    // Counts the statements that failed on the connection.
    virtual quint64 failures() const { return 0; }
    // Counts the connection's exchanges with a server, each a round trip; 0 on an engine with
    // no server. An answer read in the latest exchange is the one a statement sent now would
    // get but for another program's commit in between, which could as well have come later.
    virtual quint64 exchanges() const { return 0; }
    // Where an engine of row locks makes a short write of its own, committed at once, while
    // this connection's transaction is open: the rows it touches are then not held for as long
    // as that transaction lasts. Null where one lock covers every write anyway.
    virtual Connection* separateWriter() { return nullptr; }
    // What the operator should know of how the connection is made (a weaker mode the alias
    // chose); empty when there is nothing to tell.
    virtual QString notice() const { return {}; }

protected:
    // The first column of every row of a catalogue query with one text parameter.
    QStringList catalogueTexts(const QString& sql, const QString& parameter)
    {
        auto s = prepare(sql);
        s->bind(0, parameter);
        QStringList texts;
        while (s->step())
            texts << s->value(0, ColumnType::Text).toString();
        s->reset();
        return texts;
    }
};

}
