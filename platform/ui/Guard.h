#pragma once
#include "platform/ui/Application.h"

#include <QTimer>
#include <exception>
#include <utility>

namespace ui {

// Runs one of our handlers so that an error stops at our own frame, before it could unwind
// through Qt's (which are built without exception support), and shows it in the standard error
// box once the handler has ended. Returns whether the handler ran to its end.
template <class F>
bool guard(F&& handler)
{
    std::exception_ptr error;
    try {
        std::forward<F>(handler)();
        return true;
    } catch (...) {
        error = std::current_exception();
    }
    TApplication::handleException(error);
    return false;
}

// A handler to connect to a signal, run under guard().
template <class F>
auto guarded(F handler)
{
    return [handler = std::move(handler)](auto&&... args) { guard([&] { handler(std::forward<decltype(args)>(args)...); }); };
}

// Where Qt asks for an answer and cannot stop for an error (a model painting its rows), the
// error is shown in the standard box once Qt has returned to the message loop.
inline void reportLater(std::exception_ptr error)
{
    QTimer::singleShot(0, qApp, [error] { TApplication::handleException(error); });
}

}
