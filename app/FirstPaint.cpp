/*
 * Reports when the main list first paints with its query open: a filter on the list's viewport
 * waits for that paint, writes one line and ends the program.
 */
#include "app/FirstPaint.h"

#include "desk/Principal.h"
#include "platform/db/Query.h"
#include "platform/ui/dbaware/DBGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

namespace {

class FirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && fmPrincipal->QueryPedidos->Active() && !m_told) {
            m_told = true;
            // After this paint has reached the screen's buffer.
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        // False lets the event go on to the list, which still has to paint.
        return false;
    }

private:
    bool m_told = false;
};

}

void reportFirstPaintIfAsked()
{
    if (qEnvironmentVariableIsEmpty("VORQUELL_REPORT_FIRST_PAINT"))
        return;
    QWidget* list = fmPrincipal->DBGrid1->viewport();
    // The viewport is the filter's parent and deletes it.
    list->installEventFilter(new FirstPaint(list));
}
