#pragma once
#include "platform/db/Driver.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>

namespace db {

class TDataSet;

enum class TFieldType { ftInteger, ftString, ftCurrency, ftDate, ftTime, ftBoolean };
enum class TFieldKind { fkData, fkLookup, fkCalculated };

// A field object of a dataset: it reads and writes one value of the dataset's current row.
class TField : public QObject {
public:
    TField(TDataSet* dataSet, const QString& fieldName, TFieldType type, const QString& name = {});

    TDataSet* DataSet() const { return m_dataSet; }
    QString FieldName() const { return m_fieldName; }
    TFieldType DataType() const { return m_type; }
    ColumnType columnType() const;

    TFieldKind FieldKind = TFieldKind::fkData;
    int Size = 20; // text fields: longer texts are cut
    int DisplayWidth = 0;
    bool ReadOnly = false;

    // Lookup settings: LookupResultField of the first LookupDataSet row whose LookupKeyFields
    // equal this dataset's KeyFields.
    TDataSet* LookupDataSet = nullptr;
    QString LookupKeyFields;
    QString LookupResultField;
    QString KeyFields;

    std::function<void(TField&)> OnChange;

    QVariant Value() const;
    bool IsNull() const;
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QString AsString() const;
    QDate AsDate() const;
    QTime AsTime() const;

    void setValue(QVariant value);
    void setAsInteger(int value) { setValue(value); }
    void setAsFloat(double value) { setValue(value); }
    void setAsBoolean(bool value) { setValue(value); }
    void setAsDate(const QDate& value) { setValue(value); }
    void setAsTime(const QTime& value) { setValue(value); }
    void setAsString(const QString& text); // parses the text by the field's type
    void Clear() { setValue(QVariant()); }

    QString DisplayText() const; // in the system locale's formats; empty for null
    QString Text() const;        // the text an editor starts from (money without its symbol)
    static QString displayText(TFieldType type, const QVariant& value);

    bool isStored() const { return FieldKind == TFieldKind::fkData; }
    int index() const { return m_index; }

    QVariant convert(const QVariant& value) const; // to the field's type, cutting texts
    // Whether `value` is already of the field's type and within its size: convert() keeps it.
    bool holdsAsIs(const QVariant& value) const
    {
        const int type = value.typeId();
        switch (m_type) {
        case TFieldType::ftInteger: return type == QMetaType::Int;
        case TFieldType::ftString:
            return type == QMetaType::QString && static_cast<const QString*>(value.constData())->size() <= Size;
        case TFieldType::ftCurrency: return type == QMetaType::Double;
        case TFieldType::ftDate: return type == QMetaType::QDate;
        case TFieldType::ftTime: return type == QMetaType::QTime;
        case TFieldType::ftBoolean: return type == QMetaType::Bool;
        }
        return false;
    }
    // A value as the engine read it, as the field holds it: an integer field takes 32 bits.
    QVariant fromColumn(const QVariant& value) const { return m_type == TFieldType::ftInteger ? convert(value) : value; }

private:
    friend class TDataSet;
    const QVariant& held() const;
    TDataSet* m_dataSet;
    QString m_fieldName;
    TFieldType m_type;
    int m_index = -1;
};

// An integer field's 32 bits of a wider number, refused as a text of it would be.
int narrowInteger(qint64 value, const QString& fieldName);

class TIntegerField : public TField {
public:
    TIntegerField(TDataSet* ds, const QString& fieldName, const QString& name = {})
        : TField(ds, fieldName, TFieldType::ftInteger, name) {}
};

class TStringField : public TField {
public:
    TStringField(TDataSet* ds, const QString& fieldName, int size = 20, const QString& name = {})
        : TField(ds, fieldName, TFieldType::ftString, name) { Size = size; }
};

class TCurrencyField : public TField {
public:
    TCurrencyField(TDataSet* ds, const QString& fieldName, const QString& name = {})
        : TField(ds, fieldName, TFieldType::ftCurrency, name) {}
};

class TDateField : public TField {
public:
    TDateField(TDataSet* ds, const QString& fieldName, const QString& name = {})
        : TField(ds, fieldName, TFieldType::ftDate, name) {}
};

class TTimeField : public TField {
public:
    TTimeField(TDataSet* ds, const QString& fieldName, const QString& name = {})
        : TField(ds, fieldName, TFieldType::ftTime, name) {}
};

class TBooleanField : public TField {
public:
    TBooleanField(TDataSet* ds, const QString& fieldName, const QString& name = {})
        : TField(ds, fieldName, TFieldType::ftBoolean, name) {}
};

}
