#include "platform/db/Field.h"

#include "platform/db/DataSet.h"
#include "platform/db/Errors.h"
#include "platform/db/Formats.h"
#include "platform/db/TextCut.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace db {
namespace {

constexpr double largestMoney = 1e12;

QLocale plainLocale()
{
    QLocale l = QLocale::system();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// Qt takes a group separator only between groups of three digits of the whole part ("12.5" is
// refused in pt_BR), but also after a leading zero: "0.500" would read 500 where 0,5 was meant.
bool groupAfterZero(const QString& number)
{
    const QChar group = groupSeparator();
    const auto digit = std::find_if(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
    const qsizetype groupAt = group.isNull() ? -1 : number.indexOf(group);
    return digit != number.end() && *digit == u'0' && groupAt > digit - number.begin();
}

// The number of a money text as the locale shows it: the currency symbol may come before it,
// with spaces between. A symbol or a space anywhere else leaves a text that is no number, so
// that "1 2" or "1R$2" is never read as 12.
QString amountOf(const QString& text)
{
    QString n = text;
    const QString symbol = QLocale::system().currencySymbol();
    if (!symbol.isEmpty() && n.startsWith(symbol)) {
        n.remove(0, symbol.size());
        const auto number = std::find_if(n.begin(), n.end(), [](QChar c) { return !c.isSpace(); });
        n.remove(0, number - n.begin());
    }
    return n;
}

}

int narrowInteger(qint64 value, const QString& fieldName)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(value).arg(fieldName));
    return int(value);
}

TField::TField(TDataSet* dataSet, const QString& fieldName, TFieldType type, const QString& name)
    : QObject(dataSet), m_dataSet(dataSet), m_fieldName(fieldName), m_type(type)
{
    setObjectName(name.isEmpty() ? dataSet->Name() + fieldName : name);
    dataSet->addField(this);
}

ColumnType TField::columnType() const
{
    switch (m_type) {
    case TFieldType::ftInteger: return ColumnType::Integer;
    case TFieldType::ftString: return ColumnType::Text;
    case TFieldType::ftCurrency: return ColumnType::Money;
    case TFieldType::ftDate: return ColumnType::Date;
    case TFieldType::ftTime: return ColumnType::Time;
    case TFieldType::ftBoolean: return ColumnType::Boolean;
    }
    return ColumnType::Text;
}

QVariant TField::convert(const QVariant& v) const
{
    if (holdsAsIs(v))
        return v;
    if (!v.isValid() || v.isNull())
        return {};
    switch (m_type) {
    case TFieldType::ftInteger: {
        bool whole = false;
        const qint64 i = v.toLongLong(&whole);
        return QVariant(whole ? narrowInteger(i, m_fieldName) : v.toInt());
    }
    case TFieldType::ftString: return QVariant(cutToSize(v.toString(), Size));
    case TFieldType::ftCurrency: return QVariant(v.toDouble());
    case TFieldType::ftDate: return QVariant(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
    case TFieldType::ftTime: return QVariant(v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime());
    case TFieldType::ftBoolean: return QVariant(v.toBool());
    }
    return v;
}

// The readers take the row's value where it is: a copy of it for every read costs a grid more
// than the read itself.
const QVariant& TField::held() const { return m_dataSet->bufferValue(m_index); }
QVariant TField::Value() const { return held(); }
bool TField::IsNull() const { return !held().isValid(); }
int TField::AsInteger() const { return held().toInt(); }
double TField::AsFloat() const { return held().toDouble(); }
bool TField::AsBoolean() const { return held().toBool(); }
QString TField::AsString() const { return m_type == TFieldType::ftString ? held().toString() : DisplayText(); }

// A null date reads as the zero date of the engine's day count.
QDate TField::AsDate() const
{
    const QVariant& v = held();
    return v.isValid() ? v.toDate() : QDate(1899, 12, 30);
}

QTime TField::AsTime() const
{
    const QVariant& v = held();
    return v.isValid() ? v.toTime() : QTime(0, 0);
}

void TField::setValue(QVariant value) { m_dataSet->assign(this, std::move(value)); }

void TField::setAsString(const QString& text)
{
    if (m_type == TFieldType::ftString) { // its spaces are its own
        setValue(text);
        return;
    }
    const QString t = text.trimmed();
    if (t.isEmpty() && m_type != TFieldType::ftString) {
        Clear();
        return;
    }
    bool ok = true;
    QVariant v;
    switch (m_type) {
    case TFieldType::ftString: // taken as it is, above
        break;
    case TFieldType::ftInteger: {
        int i = t.toInt(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, m_fieldName));
        v = i;
        break;
    }
    case TFieldType::ftCurrency: {
        const QString n = amountOf(t);
        double d = plainLocale().toDouble(n, &ok);
        if (!ok)
            d = QLocale::system().toDouble(n, &ok);
        // "nan" and "inf" read as numbers, and amounts past a trillion lose their cents.
        if (ok && (groupAfterZero(n) || !(std::isfinite(d) && std::abs(d) < largestMoney)))
            ok = false;
        if (!ok)
            throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(text, m_fieldName));
        v = d;
        break;
    }
    case TFieldType::ftDate: {
        QDate d = QLocale::system().toDate(t, QLocale::ShortFormat);
        if (!d.isValid())
            throw EDatabaseError(QStringLiteral("'%1' is not a valid date").arg(text));
        v = d;
        break;
    }
    case TFieldType::ftTime: {
        QTime tm = QLocale::system().toTime(t, longTimeFormat());
        if (!tm.isValid())
            tm = QTime::fromString(t, Qt::ISODate);
        if (!tm.isValid())
            throw EDatabaseError(QStringLiteral("'%1' is not a valid time").arg(text));
        v = tm;
        break;
    }
    case TFieldType::ftBoolean: {
        QString u = t.toUpper();
        if (u == "TRUE" || u == "T" || u == "1")
            v = true;
        else if (u == "FALSE" || u == "F" || u == "0")
            v = false;
        else
            throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, m_fieldName));
        break;
    }
    }
    setValue(std::move(v));
}

QString TField::displayText(TFieldType type, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (type) {
    case TFieldType::ftInteger: return QString::number(v.toInt());
    case TFieldType::ftString: return v.toString();
    case TFieldType::ftCurrency: return formatCurrency(v.toDouble());
    case TFieldType::ftDate: return formatShortDate(v.toDate());
    case TFieldType::ftTime: return formatLongTime(v.toTime());
    case TFieldType::ftBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

QString TField::DisplayText() const { return displayText(m_type, held()); }

QString TField::Text() const
{
    const QVariant& v = held();
    if (m_type == TFieldType::ftCurrency && v.isValid())
        return plainLocale().toString(v.toDouble(), 'f', 2);
    return DisplayText();
}

}
