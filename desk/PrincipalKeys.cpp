/*
 * Ties function keys to the main window's existing buttons and opens the About box, which has no
 * button, through a shortcut of its own.
 */
#include "desk/PrincipalKeys.h"

#include "desk/Principal.h"
#include "desk/Sobre.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Guard.h"
#include "platform/ui/SpeedButton.h"

#include <QShortcut>

namespace {

// Made at its first showing and kept, as every window of the program is.
void showSobre(TfmPrincipal* window)
{
    // The box is created as a child of the window, which is how later calls find it again.
    auto* sobre = window->findChild<TfmSobre*>();
    if (!sobre)
        sobre = new TfmSobre(window);
    sobre->showModal();
}

}

void addPrincipalKeys(TfmPrincipal* window)
{
    ui::addButtonKey(window->btProdutos, QKeySequence(Qt::Key_F6));
    ui::addButtonKey(window->btClientes, QKeySequence(Qt::Key_F7));
    ui::showButtonKey(window->btFim, QKeySequence(Qt::ALT | Qt::Key_F4));
    auto* about = new QShortcut(QKeySequence(Qt::Key_F1), window);
    QObject::connect(about, &QShortcut::activated, window, ui::guarded([window] { showSobre(window); }));
}
