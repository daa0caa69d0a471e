#pragma once
#include <QString>
#include <QStringList>

namespace db {

// Table and column names reach SQL as bare identifiers (so that every engine folds them alike);
// anything but a plain name is refused instead of being spliced into a statement.
QString sqlIdentifier(const QString& name);

// "pedidos.db" names the table pedidos.
QString tableNameFromFile(const QString& fileName);

QStringList splitFieldNames(const QString& names); // "A;B" -> {"A", "B"}

// One SELECT, which a statement around it can read as a subquery.
bool isOneSelect(const QString& sql);

// A schema statement may be for one engine only: "{sqlite} ..." or "{postgres} ..." (a trigger,
// whose language differs). The statement as `engine` runs it, or empty when it is not for it.
QString forEngine(const QString& statement, const QString& engine);

// The tables a schema's statements make, in their order, in lower case.
QStringList tablesOf(const QStringList& schema);
// The columns a schema's statements give `table`, in their order, as the schema spells them.
QStringList columnsOf(const QStringList& schema, const QString& table);

// "{folded:Column}" in a schema's index marks the column as the typed searches compare it;
// each engine writes it in its own form, `form` with "%1" for the column.
QString replaceFolded(QString statement, const QString& form);
// The "table.column" pairs, in lower case, that such an index of the schema serves.
QStringList foldedIndexesOf(const QStringList& schema);

}
