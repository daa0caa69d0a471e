#pragma once
// The order entry window's item grid on its own: ten products and a new order in insert state.
#include "tests/dbgrid/GridShop.h"

#include <QKeySequence>
#include <QListView>
#include <QVBoxLayout>

namespace dbgrid {

enum Column { Produto, Quantidade, Preco, Total };

// Ten products and a new order 1 in insert state, its lines shown by the item grid with the
// order entry window's columns; another control beside the grid.
struct OrderEntry {
    Shop shop;
    TDados* d = shop.dados.get();
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    ui::TDBGrid* grid = new ui::TDBGrid(&window, "DBGrid1");

    OrderEntry()
    {
        shop.exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5), (2, 'Queijo', 10), "
                  "(3, 'Quiabo', 4), (4, 'Arroz', 5), (5, 'Feijão', 7), (6, 'Leite', 3), (7, 'Café', 12), "
                  "(8, 'Açúcar', 4.5), (9, 'Sal', 1), (10, 'Óleo', 8)");
        Shop::reopen(d->tbProdutos);
        d->tbPedidos->Append();
        d->tbPedidosNumero->setAsInteger(1);
        grid->addColumn("Descricao", "Produto", 240);
        grid->addColumn("Quantidade", "Quantidade");
        grid->addColumn("Valor", "Preço Unitário", -1, Qt::white);
        grid->addColumn("Total", "Total", -1, QColor("#00FFFF"));
        grid->setFixedColor(QColor("#C0C0C0"));
        grid->setDataSource(d->dsItens);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(grid);
        window.resize(560, 320);
    }

    // Lines stored before the operator starts, as (product, quantity); the first is current.
    void lines(std::initializer_list<std::pair<int, int>> stored)
    {
        for (auto [product, quantity] : stored) {
            d->tbItens->Append();
            d->tbItensProduto->setAsInteger(product);
            d->tbItensQuantidade->setAsInteger(quantity);
            d->tbItens->Post();
        }
        d->tbItens->First();
    }

    bool show() { return showFocused(window, grid); }

    int rows() const { return grid->model()->rowCount(); }
    db::TDataSetState state() const { return d->tbItens->State(); }
    QPoint current() const { return {grid->currentIndex().row(), grid->currentIndex().column()}; }
    double orderValue() { return shop.number("SELECT Valor FROM pedidos WHERE Numero = 1"); }
    int storedLines() { return int(shop.number("SELECT COUNT(*) FROM itens")); }
    int storedQuantity(int product)
    {
        return int(shop.number(QStringLiteral("SELECT Quantidade FROM itens WHERE Produto = %1").arg(product)));
    }
};

inline QListView* lookupList() { return qobject_cast<QListView*>(QApplication::activePopupWidget()); }
// The drop-down's highlighted text.
inline QString lookupCurrent() { return lookupList()->currentIndex().data().toString(); }

inline void pressAll(const QKeySequence& keys)
{
    for (int i = 0; i < keys.count(); ++i)
        press(keys[i].key(), keys[i].keyboardModifiers());
}

inline QString money(double value) { return QLocale::system().toCurrencyString(value); }

}
