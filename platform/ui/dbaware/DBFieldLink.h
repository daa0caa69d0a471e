#pragma once
#include "platform/db/DataSource.h"

#include <QString>
#include <functional>

namespace db {
class TField;
}

namespace ui {

// Binds a data-aware control to one field of a data source. The control hears every event of
// the source; the field is found by name each time, so a control may be bound before its
// dataset is opened or its fields are made.
class DBFieldLink final : public db::TDataLink {
public:
    using Handler = std::function<void(const db::DataEvent&)>;
    explicit DBFieldLink(Handler onEvent) : m_onEvent(std::move(onEvent)) {}

    void setFieldName(const QString& name) { m_fieldName = name; }
    const QString& fieldName() const { return m_fieldName; }
    db::TField* field() const; // null without a dataset or without such a field
    db::TField* field(const QString& name) const;

    bool active() const;  // the dataset is open
    bool editing() const; // in edit or insert state

    // Whether the event may have changed the value the field holds: a new row, new data, an
    // assignment to this field or, for a lookup or calculated field, to any field; not a
    // change of state.
    bool touchesField(const db::DataEvent& event) const;

    void dataEvent(const db::DataEvent& event) override { m_onEvent(event); }

private:
    Handler m_onEvent;
    QString m_fieldName;
};

}
