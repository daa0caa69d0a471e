#pragma once
#include "platform/ui/Application.h"

#include <exception>
#include <utility>

namespace ui {

// Wraps a handler connected to a signal so that its error is caught before it can unwind
// through Qt's own frames, and shown in the standard error box.
template <class F>
auto guarded(F handler)
{
    return [handler = std::move(handler)](auto&&... args) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (...) {
            TApplication::handleException(std::current_exception());
        }
    };
}

}
