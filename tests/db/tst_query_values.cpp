// A query keeps every value as it was read, however its rows are stored: equal texts and texts
// alike but for their end, long texts, numbers, money, dates and times at their limits, nulls,
// and calculated values computed again while a lookup's table is closed.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/db/Fixture.h"
#include "tests/support/TempAlias.h"

#include <QtTest>

using namespace db;

namespace {

// The members are destroyed in reverse order, so owner and its children go before the alias.
struct Values {
    vqtest::TempAlias alias;
    QObject owner;
    TDatabase* database;

    Values()
    {
        database = aliasDatabase(&owner, "BancoTeste", "BDTeste",
                                 {"CREATE TABLE valores (rid {rowid}, Numero INTEGER, Texto VARCHAR(100000), "
                                  "Valor DOUBLE PRECISION, Dia DATE, Hora TIME, Sim BOOLEAN)"});
    }
};

// The NUL sits inside the text: withNul("Ana", "B") is five characters long, and a copy or
// comparison that stops at the NUL would see only "Ana".
QString withNul(const QString& head, const QString& tail) { return head + QChar(0) + tail; }

}

class TstQueryValues : public QObject {
    Q_OBJECT
private slots:
    void valuesReadBackAsStored();
};

// Each row is checked once as the query reaches it, then three more times through rowAt(), so a
// value must survive both the first reading and the keeping.
void TstQueryValues::valuesReadBackAsStored()
{
    Values v;
    const QVariant null;
    const QString longText(70000, QLatin1Char('x'));
    // This longest list sets the row count, nine. The two long texts differ from the third only in
    // character 70000, and the empty text stands beside a null because the two must stay apart.
    const QVariantList texts{"Ana", "Ana", withNul("Ana", "B"), withNul("Ana", "C"), longText, longText,
                             QString(69999, QLatin1Char('x')) + QLatin1Char('y'), QString(""), null};
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, and
    // negating it would give a wider type.
    const QVariantList numbers{2147483647, -2147483647 - 1, 0, null, 7};
    const QVariantList money{1.5, -2.25, 1e300, 0.1 + 0.2, null, 5e-324, 0.0};
    const QVariantList days{QDate(1, 1, 1), QDate(9999, 12, 31), null, QDate(2024, 2, 29), QDate(5, 3, 9)};
    const QVariantList times{QTime(23, 59, 59, 999), QTime(0, 0), null, QTime(13, 5, 7, 40), QTime(9, 8, 7)};
    const QVariantList flags{true, false, null};
    const int n = int(texts.size());
    // Shorter lists start over: row 7 takes numbers[2], which is 0, and flags[1], which is false.
    // No list may be empty, since its size is the divisor.
    auto at = [](const QVariantList& list, int row) { return list[row % list.size()]; };

    Connection& c = v.database->connection();
    auto insert = c.prepare("INSERT INTO valores (Numero, Texto, Valor, Dia, Hora, Sim) VALUES (?, ?, ?, ?, ?, ?)");
    for (int row = 0; row < n; ++row) {
        const QVariantList values{at(numbers, row), at(texts, row), at(money, row), at(days, row), at(times, row),
                                  at(flags, row)};
        for (int i = 0; i < values.size(); ++i)
            insert->bind(i, values[i]);
        insert->step();
        insert->reset();
    }

    // The calculated field is computed again on every read while the lookup's table is closed.
    TQuery owner(nullptr, "QueryDono");
    owner.DatabaseName = "BDTeste";
    owner.SQL.Add("Select * From valores");
    TQuery q(nullptr, "QueryValores");
    q.DatabaseName = "BDTeste";
    q.SQL.Add("Select * From valores");
    const QStringList stored{"Numero", "Texto", "Valor", "Dia", "Hora", "Sim"};
    new TIntegerField(&q, "Numero");
    new TStringField(&q, "Texto", 100000);
    auto* valor = new TCurrencyField(&q, "Valor");
    new TDateField(&q, "Dia");
    new TTimeField(&q, "Hora");
    new TBooleanField(&q, "Sim");
    // Dono stays out of the stored names: it is here only to give the query a lookup.
    auto* dono = new TIntegerField(&q, "Dono");
    dono->FieldKind = TFieldKind::fkLookup;
    dono->LookupDataSet = &owner;
    dono->LookupKeyFields = "Numero";
    dono->KeyFields = "Numero";
    dono->LookupResultField = "Numero";
    auto* dobro = new TCurrencyField(&q, "Dobro");
    dobro->FieldKind = TFieldKind::fkCalculated;
    // A null Valor leaves Dobro unassigned, which check() expects to read as an invalid value.
    q.OnCalcFields = [valor, dobro](TDataSet&) {
        if (!valor->IsNull())
            dobro->setAsFloat(valor->AsFloat() * 2);
    };
    q.Open();

    // Values are found by field index, not by position in the stored list. Validity is compared on
    // its own so that a null cannot pass for an empty text or a zero.
    auto check = [&](const Row& row, int r, const char* how) {
        const QVariantList expected{at(numbers, r), at(texts, r), at(money, r), at(days, r), at(times, r), at(flags, r)};
        for (int i = 0; i < stored.size(); ++i) {
            const QVariant got = row.values[size_t(q.FieldByName(stored[i])->index())];
            QVERIFY2(got == expected[i] && got.isValid() == expected[i].isValid(),
                     qPrintable(QString("%1, row %2, %3").arg(how).arg(r).arg(stored[i])));
        }
        // Doubling these amounts is exact in binary, even 5e-324, so no tolerance is needed.
        const QVariant twice = row.values[size_t(dobro->index())];
        QCOMPARE(twice, expected[2].isValid() ? QVariant(expected[2].toDouble() * 2) : QVariant());
    };
    for (int r = 0; r < n; ++r) {
        QVERIFY(!q.Eof());
        check(q.activeRow(), r, "as read");
        q.Next();
    }
    QVERIFY(q.Eof());
    // Going backwards from row 8, after the query has reached its end, means no row can lean on
    // having just read the one before it.
    for (int pass = 0; pass < 3; ++pass)
        for (int r = n - 1; r >= 0; --r) {
            Row row;
            QVERIFY(q.rowAt(r, row));
            check(row, r, "kept");
        }
}

QTEST_GUILESS_MAIN(TstQueryValues)
#include "tst_query_values.moc"
