#include "platform/ui/dbaware/WaitIndicator.h"

#include "platform/db/Wait.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QWindow>

namespace ui {
namespace {

constexpr int repaintEveryMs = 200;

QPointer<QLabel> statusLine;
QElapsedTimer sincePainted;

QWidget* waitingWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return nullptr;
}

// No event is processed while the engine waits, so the windows cannot repaint themselves: what
// their backing stores hold is put on the screen again, over whatever another window's move or
// a screen saver left there. (A window's repaint() would leave its opaque children unpainted.)
void repaintAll()
{
    if (statusLine)
        statusLine->repaint();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->backingStore() && w->windowHandle())
            w->backingStore()->flush(QRegion(w->rect()), w->windowHandle());
    sincePainted.start();
}

void started()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (QWidget* window = waitingWindow()) {
        statusLine = new QLabel(QStringLiteral("Aguardando outro terminal liberar os dados..."), window);
        statusLine->setObjectName(QStringLiteral("lbAguardaBanco"));
        statusLine->setAutoFillBackground(true);
        QPalette p = statusLine->palette();
        p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
        p.setColor(QPalette::WindowText, Qt::black);
        statusLine->setPalette(p);
        statusLine->setMargin(2);
        statusLine->adjustSize();
        statusLine->setGeometry(0, window->height() - statusLine->height(), window->width(), statusLine->height());
        statusLine->show();
        statusLine->raise();
    }
    repaintAll();
}

void ended()
{
    delete statusLine.data();
    QApplication::restoreOverrideCursor();
    repaintAll();
}

}

void installWaitIndicator()
{
    db::setWaitHook([](db::WaitPhase phase) {
        switch (phase) {
        case db::WaitPhase::Started: started(); break;
        case db::WaitPhase::Waiting:
            if (sincePainted.elapsed() >= repaintEveryMs)
                repaintAll();
            break;
        case db::WaitPhase::Ended: ended(); break;
        }
    });
}

void removeWaitIndicator() { db::setWaitHook({}); }

}
