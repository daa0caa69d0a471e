// The typed search through an index of folded names finds exactly the row that reading the
// table in its order finds: names with accents, capitals, punctuation, none at all.
#include "Fixture.h"

#include <QtTest>
#include <tuple>

using namespace db;

class TstFoldedSearch : public QObject {
    Q_OBJECT
private slots:
    void sameAsReadingInOrder_data();
    void sameAsReadingInOrder();
};

void TstFoldedSearch::sameAsReadingInOrder_data()
{
    QTest::addColumn<QString>("prefix");
    for (const char* p : {"é", "É", "ÉR", "érica", "ana", "Ana-", "ana m", "o'", "O'B", "ç", "Ç", "zo", "ZOË", "zoe",
                          "ñ", "a", "m", "M2", "m29", "m299", "x", " ", "-", "Ér1ca", "q", "qx", "QX1", "qy", "qy1",
                          "qy10", "qz", "qz2", "w"})
        QTest::newRow(p) << QString::fromUtf8(p);
}

void TstFoldedSearch::sameAsReadingInOrder()
{
    QFETCH(QString, prefix);
    LayerFixture f;
    const char* names[] = {"Érica", "érica", "ÉRICA Souza", "Ana-Maria", "ana maria", "O'Brien", "Çelik", "çelik",
                           "Zoë", "ZOË", "Ñandu", "", "Élcio", "Ana"};
    int code = 1000;
    f.exec("BEGIN");
    for (const char* n : names)
        f.exec(QString("INSERT INTO mestre (Numero, Nome) VALUES (%1, '%2')").arg(code--).arg(QString::fromUtf8(n).replace("'", "''")));
    f.exec("INSERT INTO mestre (Numero, Nome) VALUES (2000, NULL)");
    for (int i = 1; i <= 150; ++i) // many rows for a short prefix, few for a long one
        f.exec(QString("INSERT INTO mestre (Numero, Nome) VALUES (%1, 'M%1')").arg(3000 - i));
    // Names late in the table's order, hundreds and thousands of rows after the others, more
    // for one prefix than the search first counts; and rows without a code, which come first.
    for (const auto& [name, first, count] : {std::tuple{"Qx", 5000, 300}, {"Qy", 10000, 1100}, {"Qz", 20000, 1100}}) {
        QStringList rows;
        for (int i = 1; i <= count; ++i)
            rows << QString("(%1, '%2%3')").arg(first + i).arg(name).arg(i);
        f.exec("INSERT INTO mestre (Numero, Nome) VALUES " + rows.join(", "));
    }
    f.exec("INSERT INTO mestre (Numero, Nome) VALUES (NULL, 'Qw'), (NULL, 'W')");
    f.exec("COMMIT");
    f.master->Open();

    auto scan = f.database->connection().prepare(
        QString("SELECT Numero FROM mestre WHERE %1 ORDER BY Numero%2, rid LIMIT 1")
            .arg(f.database->connection().startsWithIgnoringCase("Nome"), f.database->connection().nullsFirst(false)));
    scan->bind(0, prefix);
    const bool expected = scan->step();
    const QVariant numero = expected ? scan->value(0, ColumnType::Integer) : QVariant();
    scan->reset();

    Row found;
    const bool any = f.master->FindPrefix(*f.masterNome, prefix, found);
    QCOMPARE(any, expected);
    if (any)
        QCOMPARE(found.values[size_t(f.masterNumero->index())], f.masterNumero->fromColumn(numero));
}

QTEST_GUILESS_MAIN(TstFoldedSearch)
#include "tst_folded_search.moc"
