#include "desk/TeclasFechamento.h"

#include "closing/Fechamento.h"
#include "desk/Principal.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Guard.h"
#include "registers/Loja.h"

#include <QShortcut>

// The closing report is not modal: F8 shows it on the picker's day, or brings it to the front
// on that day when it is open already.

void instalarTeclasFechamento(TfmPrincipal* principal)
{
    auto* fechamento = new QShortcut(QKeySequence(Qt::Key_F8), principal);
    QObject::connect(fechamento, &QShortcut::activated, principal,
                     ui::guarded([principal] { fmFechamento->abrirDia(principal->DateTimePicker1->date()); }));
    auto* loja = new QShortcut(QKeySequence(Qt::Key_F9), principal);
    QObject::connect(loja, &QShortcut::activated, principal, ui::guarded([] { fmLoja->editar(); }));
}
