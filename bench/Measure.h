#pragma once
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

inline int& failureCount()
{
    static int n = 0;
    return n;
}
inline int failures() { return failureCount(); }

inline double total(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

inline double median(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(total(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Prints a figure with its ratio to the reference and whether it keeps within the target.
inline void report(const char* what, double ms, double referenceMs, double targetRatio, const char* unit = "ms")
{
    double ratio = referenceMs > 0 ? ms / referenceMs : 0;
    bool ok = ratio <= targetRatio;
    if (!ok)
        ++failureCount();
    std::printf("%-75s %10.3f %s vs %10.3f %s  ratio %5.2f (target %.2f) %s\n", what, ms, unit, referenceMs, unit, ratio,
                targetRatio, ok ? "ok" : "OVER");
    std::fflush(stdout);
}

}
