/*
 * Waits for a widget's repaint by pairing an event filter, which sets a flag, with a loop that
 * polls it.
 */
#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <functional>

namespace bench {

// Runs the event loop until `widget` has painted after `ready` holds.
struct PaintWatch : QObject {
    bool painted = false;
    std::function<bool()> ready = [] { return true; };
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && ready())
            painted = true;
        // False passes the event on to the widget, so its painting is done before processEvents
        // returns.
        return false;
    }
    void waitOn(QWidget* widget)
    {
        painted = false;
        widget->installEventFilter(this);
        widget->update();
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        widget->removeEventFilter(this);
    }
};

}
