/*
 * Finds the bound field in the dataset by name and decides which dataset events concern it.
 * Nothing is cached: the dataset and field are looked up on each call, so a caller must check for
 * null every time.
 */
#include "platform/ui/dbaware/DBFieldLink.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace ui {

db::TField* DBFieldLink::field(const QString& name) const
{
    db::TDataSet* dataSet = DataSet();
    return dataSet && !name.isEmpty() ? dataSet->FindField(name) : nullptr;
}

db::TField* DBFieldLink::field() const { return field(m_fieldName); }

bool DBFieldLink::active() const
{
    db::TDataSet* dataSet = DataSet();
    return dataSet && dataSet->Active();
}

bool DBFieldLink::editing() const
{
    db::TDataSet* dataSet = DataSet();
    return dataSet
        && (dataSet->State() == db::TDataSetState::dsEdit || dataSet->State() == db::TDataSetState::dsInsert);
}

bool DBFieldLink::touchesField(const db::DataEvent& event) const
{
    // State changes and requests to write pending text leave the shown value as it was.
    switch (event.kind) {
    case db::DataEventKind::StateChanged:
    case db::DataEventKind::UpdateRecord:
        return false;
    case db::DataEventKind::FieldChanged: {
        // A lookup or calculated field follows the fields it is computed from.
        const db::TField* ours = field();
        // An event without a field counts as touching every field. A stored field ignores
        // assignments to the others.
        return !event.field || event.field == ours || (ours && !ours->isStored());
    }
    default:
        return true;
    }
}

}
