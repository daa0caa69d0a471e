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

// A line's total: its quantity at the product's current price.
double lineTotal(int quantidade, double preco) { return quantidade * preco; }

}

void TDados::tbPedidosCalcFields(db::TDataSet&)
{
    tbPedidosXSituacao->setAsString(tbPedidosSituacao->AsBoolean() ? QStringLiteral("LIBERADO") : QStringLiteral("em ABERTO"));
}

// The stored unit price plays no part: the line total follows the product's current price.
void TDados::tbItensCalcFields(db::TDataSet&)
{
    tbItensTotal->setAsFloat(lineTotal(tbItensQuantidade->AsInteger(), tbItensPreco->AsFloat()));
}

void TDados::tbItensProdutoChange(db::TField&)
{
    tbItensValor->setAsFloat(tbItensPreco->AsFloat());
}

void TDados::tbItensAfterPost(db::TDataSet&)
{
    Suspended suspended(tbPedidos, tbItens);
    // From the first line to the end, each line's total added from 0 in the lines' order: the
    // lines are read with their products' current prices at once, not looked up line by line.
    double sum = 0;
    tbItens->WalkColumns({tbItensQuantidade, tbItensPreco}, [&sum](const std::vector<QVariant>& line) {
        sum += lineTotal(line[0].toInt(), line[1].toDouble());
    });
    m_walkedOrder = tbPedidosNumero->Value();
    m_walkedSum = sum;
    tbPedidos->Edit();
    tbPedidosValor->setAsFloat(sum);
    tbPedidos->Post();
    suspended.resume();
}

// The total tbItensAfterPost is to store once the line being inserted is stored, as its walk
// will find it: the sum the last walk of this order found (none before the first line), with
// this line's total added last. It goes to the server with the line, saving the total's own
// exchange; where the walk finds otherwise (a price changed meanwhile, a line deleted), the
// walk's own sum is stored over it, as it would be without.
void TDados::tbItensBeforeSendInsert(db::TTable& table)
{
    double before = 0;
    if (m_walkedOrder.isValid() && m_walkedOrder == tbPedidosNumero->Value())
        before = m_walkedSum;
    else if (!tbPedidosValor->IsNull())
        return;
    tbPedidos->UpdateAhead(tbPedidosValor, before + lineTotal(tbItensQuantidade->AsInteger(), tbItensPreco->AsFloat()),
                           table);
}
