#pragma once
#include <QString>
#include <exception>
#include <functional>

namespace vqtest {

// The sentence `step` raised; empty when it raised nothing.
inline QString failure(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}
