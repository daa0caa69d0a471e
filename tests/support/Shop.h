#pragma once
// The data module on a fresh database of its own, and reading back what it stored.
#include "data/base.h"
#include "tests/support/TempAlias.h"

#include <memory>

namespace vqtest {

// One value read straight from the database through the module's connection.
inline double number(const QString& sql)
{
    auto s = Dados->BancodeDados->connection().prepare(sql);
    s->step();
    const double v = s->value(0, db::ColumnType::Money).toDouble();
    s->reset();
    return v;
}

struct Shop {
    TempAlias alias;
    std::unique_ptr<TDados> dados = std::make_unique<TDados>();

    Shop() { Dados = dados.get(); }
    ~Shop() { Dados = nullptr; }
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    void exec(const QString& sql) { dados->BancodeDados->connection().exec(sql); }
    double number(const QString& sql) { return vqtest::number(sql); }
    // What another program reading the server's database sees: only what was committed.
    QString seenElsewhere(const QString& sql) const { return serverValue(sql, alias.database); }
    // "Confirma": the order and its current line stored again, then the commit.
    void confirm()
    {
        dados->tbPedidos->Edit();
        dados->tbPedidos->Post();
        dados->tbItens->Edit();
        dados->tbItens->Post();
        dados->BancodeDados->Commit();
    }
    // Rows inserted behind a table's back are seen once it is opened again.
    static void reopen(db::TTable* table)
    {
        table->Close();
        table->Open();
    }
};

}
