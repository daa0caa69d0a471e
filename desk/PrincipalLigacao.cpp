#include "desk/PrincipalLigacao.h"

#include "desk/Ligacao.h"
#include "desk/Principal.h"
#include "platform/ui/Guard.h"
#include "platform/ui/dbaware/DBGrid.h"

#include <QKeyEvent>
#include <QShortcut>

namespace {

// A data grid claims F2 for its cell editor; the order list is read only and has none, so there
// F2 is the card's.
class ListLeavesF2 : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F2 || key->modifiers() != Qt::NoModifier)
            return false;
        event->ignore();
        return true;
    }
};

}

void installCallCard(TfmPrincipal& window)
{
    fmLigacao = new TfmLigacao(&window);
    QObject::connect(fmLigacao, &QObject::destroyed, [] { fmLigacao = nullptr; });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), &window);
    f2->setContext(Qt::WindowShortcut);
    QObject::connect(f2, &QShortcut::activated, fmLigacao, ui::guarded([] { fmLigacao->abrir(); }));
    window.DBGrid1->installEventFilter(new ListLeavesF2(window.DBGrid1));
}
