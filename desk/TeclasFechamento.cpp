#include "desk/TeclasFechamento.h"

#include "desk/Principal.h"
#include "platform/ui/Guard.h"
#include "registers/Loja.h"

#include <QShortcut>

void instalarTeclasFechamento(TfmPrincipal* principal)
{
    auto* loja = new QShortcut(QKeySequence(Qt::Key_F9), principal);
    QObject::connect(loja, &QShortcut::activated, principal, ui::guarded([] { fmLoja->showModal(); }));
}
