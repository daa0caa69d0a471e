#pragma once
// The whole program built as its start builds it, on a fresh database, for window tests.
#include "app/Start.h"
#include "data/base.h"
#include "desk/Principal.h"
#include "order/Pedido.h"
#include "receipt/Cupom.h"
#include "registers/BuscaCliente.h"
#include "registers/Clientes.h"
#include "registers/Produtos.h"
#include "platform/ui/Application.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "tests/support/TempAlias.h"
#include "tests/support/Wait.h"

#include <QAbstractItemModel>
#include <functional>
#include <memory>

struct Program {
    vqtest::TempAlias alias;

    // `prepare` runs on the new database before the data module opens its tables.
    explicit Program(const std::function<void(db::Connection&)>& prepare = {})
    {
        if (prepare) {
            TDados first;
            prepare(first.BancodeDados->connection());
        }
        createProgram();
    }
    ~Program() { destroyProgram(); }
    void showMain()
    {
        fmPrincipal->show();
        fmPrincipal->activateWindow();
        vqtest::waitUntil([] { return fmPrincipal->QueryPedidos->Active(); }, 3000);
    }
    // The texts of a list column, by its title, as the grid shows them.
    static QStringList column(ui::TDBGrid* grid, const QString& title)
    {
        QAbstractItemModel* m = grid->model();
        int col = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == title)
                col = c;
        QStringList texts;
        if (col < 0)
            return {"no column " + title};
        while (m->canFetchMore({}))
            m->fetchMore({});
        for (int r = 0; r < m->rowCount(); ++r)
            texts << m->data(m->index(r, col)).toString();
        return texts;
    }
};
