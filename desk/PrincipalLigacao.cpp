/*
 * Creates the call card, gives it F2, and connects it to a caller ID source if the settings yield
 * one. The source's state goes to a label in the top panel and its calls go to the card. The main
 * window's panels and grid must already exist.
 */
#include "desk/PrincipalLigacao.h"

#include "callerid/FromSettings.h"
#include "desk/Ligacao.h"
#include "desk/Principal.h"
#include "platform/settings/DeskSettings.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Panel.h"
#include "platform/ui/dbaware/DBGrid.h"

#include <QKeyEvent>
#include <QLabel>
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
        // Left unaccepted and kept from the grid, the key goes on to the window's shortcut.
        event->ignore();
        return true;
    }
};

// The line's state in one short line beside the title; the whole text is its tool tip.
QLabel* stateLine(TfmPrincipal& window)
{
    auto* line = new QLabel(window.Panel1);
    line->setObjectName(QStringLiteral("lbLinhaTelefone"));
    const int left = window.Label1->geometry().right() + 16;
    // Ends 8 pixels short of the 612 wide window: with left at 300, the width is 304.
    line->setGeometry(left, 26, 612 - left - 8, 17);
    return line;
}

void showState(QLabel* line, const QString& state)
{
    line->setText(line->fontMetrics().elidedText(state, Qt::ElideRight, line->width()));
    line->setToolTip(state);
}

}

void installCallCard(TfmPrincipal& window)
{
    fmLigacao = new TfmLigacao(&window);
    // The card dies with its parent window; this keeps the global from dangling.
    QObject::connect(fmLigacao, &QObject::destroyed, [] { fmLigacao = nullptr; });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), &window);
    f2->setContext(Qt::WindowShortcut);
    QObject::connect(f2, &QShortcut::activated, fmLigacao, ui::guarded([] { fmLigacao->abrir(); }));
    window.DBGrid1->installEventFilter(new ListLeavesF2(window.DBGrid1));

    QString problem;
    std::unique_ptr<callerid::Source> source = callerid::sourceFromSettings(settings::deskSettingsPath(), &problem);
    QLabel* line = stateLine(window);
    showState(line, problem);
    // F2 is already installed, so the card still opens by hand.
    if (!source)
        return;
    // Ownership passes from the unique_ptr to the window.
    callerid::Source* s = source.release();
    s->setParent(&window);
    QObject::connect(s, &callerid::Source::stateChanged, line, [line](const QString& state) { showState(line, state); });
    QObject::connect(s, &callerid::Source::incoming, fmLigacao, ui::guarded([](const callerid::Call& call) {
        fmLigacao->chamada(call.number, call.name, call.noNumber);
    }));
    // Started only after both connections, so that no early signal is missed.
    s->start();
}
