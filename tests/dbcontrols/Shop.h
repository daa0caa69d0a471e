#pragma once
#include "data/base.h"
#include "tests/support/TempAlias.h"

#include <QTest>
#include <QWidget>
#include <memory>

namespace dbcontrols {

// The data module on a fresh database of its own.
struct Shop {
    vqtest::TempAlias alias;
    std::unique_ptr<TDados> dados = std::make_unique<TDados>();

    Shop() { Dados = dados.get(); }
    ~Shop() { Dados = nullptr; }
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    void exec(const QString& sql) { dados->BancodeDados->connection().exec(sql); }
    // Rows inserted behind a table's back are seen once it is opened again.
    static void reopen(db::TTable* table)
    {
        table->Close();
        table->Open();
    }
};

// A window that has the keyboard, for the controls under test to live in.
inline bool showActive(QWidget& window)
{
    window.resize(400, 200);
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

}
