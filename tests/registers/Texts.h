#pragma once
#include "data/base.h"

namespace vqtest {

// One text read straight from the database through the module's connection.
inline QString text(const QString& sql)
{
    auto s = Dados->BancodeDados->connection().prepare(sql);
    s->step();
    const QString v = s->value(0, db::ColumnType::Text).toString();
    s->reset();
    return v;
}

}
