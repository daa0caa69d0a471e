#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/RowStore.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace db {

class Statement;

// The text of a query, a list of lines; every change tells its owner.
class TStrings {
public:
    void Clear();
    void Add(const QString& line);
    void setText(const QString& text);
    QString Text() const { return m_lines.join(QLatin1Char('\n')); }
    const QStringList& lines() const { return m_lines; }
    std::function<void()> OnChange;

private:
    void changed();
    QStringList m_lines;
};

class TParam {
public:
    explicit TParam(QString name) : Name(std::move(name)) {}
    QString Name;
    QVariant Value;
    void setAsDate(const QDate& d) { Value = d; }
    void setAsInteger(int i) { Value = i; }
    void setAsString(const QString& s) { Value = s; }
    void setAsFloat(double d) { Value = d; }
    void setAsBoolean(bool b) { Value = b; }
    void Clear() { Value = QVariant(); }
};

// A read-only query. Its rows are read from the engine as they are reached and then kept, so
// opening it over any number of rows costs the first rows only. A half-read statement holds a
// read snapshot, which keeps other programs' commits from being checkpointed: once the
// program is idle again the statement is ended, and reading on starts a new one after the rows
// already kept.
class TQuery : public TDataSet {
public:
    TQuery(QObject* parent, const QString& name);
    ~TQuery() override;

    QString DatabaseName;
    TStrings SQL;

    int ParamCount() const { return int(m_params.size()); }
    TParam* ParamByName(const QString& name);
    TParam* Param(int index) { return m_params[size_t(index)].get(); }

    bool CanModify() const override { return false; }
    bool canFetchMore() const override { return Active() && !m_done; }
    void fetchMore() override;

protected:
    void openCursor() override;
    void closeCursor() override;
    bool cursorFirst() override;
    bool cursorLast() override;
    bool cursorNext() override;
    bool cursorPrior() override;
    bool cursorHasRow() const override { return m_cur >= 0; }
    void cursorRead(Row& out) override { m_store.read(m_cur, out); }
    void cursorKeepDerived(const Row& row) override { m_store.write(m_cur, row); }
    int cursorRecNo() const override { return m_cur; }
    int cursorRecordCount() override { return m_store.size(); }
    bool cursorMoveTo(int position) override;
    bool cursorRowAt(int position, Row& out) override;
    void cursorKeepDerivedAt(int position, const Row& row) override { m_store.write(position, row); }
    // Its rows come from the reader's snapshot, and so do their lookups: the same read serves
    // both, as it would on one connection.
    bool readsSnapshot() const override { return true; }

private:
    void textChanged();
    bool fetchOne();
    std::unique_ptr<Statement> prepared(const QString& sql) const;
    void releaseSnapshot();

    std::vector<std::unique_ptr<TParam>> m_params;
    QStringList m_paramOrder; // a name for each '?' of the engine's text
    QString m_engineSql;
    std::unique_ptr<Statement> m_stmt;
    std::vector<std::pair<int, int>> m_columns; // (field index, column)
    RowStore m_store;
    Row m_scratch; // derived values stay null: they are computed when the row is first read
    int m_cur = -1;
    bool m_done = true;
    bool m_releaseQueued = false;
};

}
