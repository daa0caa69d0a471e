#pragma once
// The main window's order list as the benchmarks read it through the database layer.
#include "data/base.h"
#include "platform/db/Query.h"

namespace bench {

// The main window's list: its fields, the client's name and the state text.
inline db::TQuery* listQuery(TDados& dados, const QString& text)
{
    auto* q = new db::TQuery(&dados, "QueryPedidos");
    q->DatabaseName = "BDVorquell";
    new db::TIntegerField(q, "Numero");
    new db::TDateField(q, "Data");
    new db::TTimeField(q, "Hora");
    new db::TIntegerField(q, "Cliente");
    new db::TCurrencyField(q, "Valor");
    auto* situacao = new db::TBooleanField(q, "Situacao");
    auto* nome = new db::TStringField(q, "Nome", 20);
    nome->FieldKind = db::TFieldKind::fkLookup;
    nome->LookupDataSet = dados.tbClientes;
    nome->LookupKeyFields = "Codigo";
    nome->KeyFields = "Cliente";
    nome->LookupResultField = "Nome";
    auto* x = new db::TStringField(q, "XSituacao", 50);
    x->FieldKind = db::TFieldKind::fkCalculated;
    q->OnCalcFields = [situacao, x](db::TDataSet&) {
        x->setAsString(situacao->AsBoolean() ? QStringLiteral("LIBERADO") : QStringLiteral("em ABERTO"));
    };
    q->SQL.setText(text);
    return q;
}

// Opens the list and reads `limit` rows (all with -1) as the grid shows them: the cursor stays
// on the last of them, as the limit reads no row past it either.
inline qint64 readList(db::TQuery* q, int limit)
{
    q->Close();
    q->Open();
    qint64 sum = 0;
    db::TField* nome = q->FieldByName("Nome");
    db::TField* x = q->FieldByName("XSituacao");
    for (int n = 0; (limit < 0 || n < limit) && !q->Eof(); ++n) {
        sum += nome->AsString().size() + x->AsString().size() + q->Fields()[0]->AsInteger();
        if (n + 1 != limit)
            q->Next();
    }
    return sum;
}

}
