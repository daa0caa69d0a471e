// Dates and times read from the engines' ISO texts by arithmetic give what Qt's own calendar
// gives, for every day of the years a date field holds and every second of a day, and refuse
// what Qt refuses.
#include "platform/db/IsoText.h"

#include <QtTest>

using namespace db;

class TstIsoText : public QObject {
    Q_OBJECT
private slots:
    void everyDayAsQtCountsIt();
    void notADay_data();
    void notADay();
    void everySecondAsQtCountsIt();
    void notATime_data();
    void notATime();
};

// Each date from 0001-01-01 to 9999-12-31 is written by isoDateText and read back twice, as a day
// number and as a QDate. Failures are counted and compared with zero once at the end, so a broken
// rule shows how many days it spoils.
void TstIsoText::everyDayAsQtCountsIt()
{
    const QDate last(9999, 12, 31);
    int wrong = 0;
    for (QDate d(1, 1, 1); d <= last; d = d.addDays(1)) {
        const QByteArray text = isoDateText(d);
        qint64 day = 0;
        if (!isoJulianDay(text.constData(), int(text.size()), day) || day != d.toJulianDay()
            || isoDate(text.constData(), int(text.size())) != d) {
            // Prints the first four failures only, since one wrong month rule would repeat for
            // thousands of years.
            if (++wrong < 5)
                qWarning() << "read wrong:" << text << day << d.toJulianDay();
        }
    }
    QCOMPARE(wrong, 0);
}

void TstIsoText::notADay_data()
{
    QTest::addColumn<QByteArray>("text");
    // 1900 and 2100 divide by 100 but not by 400, so they have no 29 February, and QDate knows no
    // year 0. The last texts fail by their shape: a missing digit, another separator, a letter.
    for (const char* t : {"1900-02-29", "2023-02-29", "2100-02-29", "2024-04-31", "2024-06-31", "2024-09-31",
                          "2024-11-31", "2024-01-32", "2024-00-10", "2024-13-01", "2024-05-00", "0000-01-01",
                          "2024-5-17", "2024/05/17", "2024-05-1", "20x4-05-17", "2024-0a-17", ""})
        QTest::newRow(t) << QByteArray(t);
}

void TstIsoText::notADay()
{
    QFETCH(QByteArray, text);
    qint64 day = 0;
    QVERIFY(!isoJulianDay(text.constData(), int(text.size()), day));
}

void TstIsoText::everySecondAsQtCountsIt()
{
    int wrong = 0;
    // 86,400 seconds with four fractions each; 1 and 40 ms read wrong if the fraction loses its
    // leading zeros.
    for (int s = 0; s < 24 * 3600; ++s)
        for (int ms : {0, 1, 40, 999}) {
            const QTime t = QTime::fromMSecsSinceStartOfDay(s * 1000 + ms);
            const QByteArray text = isoTimeText(t);
            int msecs = -1;
            if (!isoMsecs(text.constData(), int(text.size()), msecs) || msecs != t.msecsSinceStartOfDay()
                || isoTime(text.constData(), int(text.size())) != t)
                ++wrong;
        }
    // A fraction of one or two digits, as a server may write it.
    int msecs = -1;
    // Digits after the point are decimal places: .5 is 500 ms, not 5, and .12 is 120. Of .123456
    // the first three count.
    QVERIFY(isoMsecs("13:45:07.5", 10, msecs));
    QCOMPARE(msecs, QTime(13, 45, 7, 500).msecsSinceStartOfDay());
    QVERIFY(isoMsecs("13:45:07.12", 11, msecs));
    QCOMPARE(msecs, QTime(13, 45, 7, 120).msecsSinceStartOfDay());
    QVERIFY(isoMsecs("13:45:07.123456", 15, msecs));
    QCOMPARE(msecs, QTime(13, 45, 7, 123).msecsSinceStartOfDay());
    QCOMPARE(wrong, 0);
}

void TstIsoText::notATime_data()
{
    QTest::addColumn<QByteArray>("text");
    // QTime holds neither hour 24 nor second 60. A point must be followed by a digit, and a good
    // digit does not excuse a letter after it.
    for (const char* t : {"24:00:00", "23:60:00", "23:59:60", "1:45:07", "13:45", "13-45-07", "13:45:07.", "13:4a:07",
                          "13:45:07.1x", ""})
        QTest::newRow(t) << QByteArray(t);
}

void TstIsoText::notATime()
{
    QFETCH(QByteArray, text);
    int msecs = -1;
    QVERIFY(!isoMsecs(text.constData(), int(text.size()), msecs));
}

QTEST_GUILESS_MAIN(TstIsoText)
#include "tst_iso_text.moc"
