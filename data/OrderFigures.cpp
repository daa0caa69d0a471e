// The data module's handlers that keep an order's figures: the situation's text, the line
// totals and the order's total.
#include "data/base.h"

namespace {

// Suspends a table's control updates; resumed in order by the handler, or at once on failure.
struct Suspended {
    db::TDataSet* first;
    db::TDataSet* second;
    bool resumed = false;
    Suspended(db::TDataSet* a, db::TDataSet* b) : first(a), second(b)
    {
        first->DisableControls();
        second->DisableControls();
    }
    void resume()
    {
        resumed = true;
        first->EnableControls();
        second->EnableControls();
    }
    ~Suspended()
    {
        if (resumed)
            return;
        // Unwinding already: the screens are told again by the next change they see.
        try {
            resume();
        } catch (...) {
        }
    }
};

}

void TDados::tbPedidosCalcFields(db::TDataSet&)
{
    tbPedidosXSituacao->setAsString(tbPedidosSituacao->AsBoolean() ? QStringLiteral("LIBERADO") : QStringLiteral("em ABERTO"));
}

// The stored unit price plays no part: the line total follows the product's current price.
void TDados::tbItensCalcFields(db::TDataSet&)
{
    tbItensTotal->setAsFloat(tbItensQuantidade->AsInteger() * tbItensPreco->AsFloat());
}

void TDados::tbItensProdutoChange(db::TField&)
{
    tbItensValor->setAsFloat(tbItensPreco->AsFloat());
}

void TDados::tbItensAfterPost(db::TDataSet&)
{
    Suspended suspended(tbPedidos, tbItens);
    tbItens->First();
    double sum = 0;
    while (!tbItens->Eof()) {
        sum += tbItensTotal->AsFloat();
        tbItens->Next();
    }
    tbPedidos->Edit();
    tbPedidosValor->setAsFloat(sum);
    tbPedidos->Post();
    suspended.resume();
}
