#pragma once
#include <functional>

namespace vqtest {

// Runs the event loop until `done` holds or `ms` milliseconds pass; returns whether it held.
bool waitUntil(const std::function<bool()>& done, int ms = 5000);

}
