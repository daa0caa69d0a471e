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

// A figure over several runs: one run on a busy machine says little, so every figure is the
// median of at least seven runs, shown with the fastest.
struct Timing {
    double min = 0;
    double median = 0;
};

// A figure of the layer and of its raw reference, taken in the same run.
struct LayerAndRaw {
    Timing layer;
    Timing raw;
};

inline Timing timingOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? Timing{} : Timing{times.front(), times[times.size() / 2]};
}

constexpr int minimumRuns = 7;

inline Timing measure(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < std::max(runs, minimumRuns); ++i)
        times.push_back(total(work));
    return timingOf(std::move(times));
}

// The layer and the raw engine doing the same work, run in turns so that a slow moment of
// the machine falls on both alike.
inline std::pair<Timing, Timing> measurePair(int runs, const std::function<void()>& layer, const std::function<void()>& raw)
{
    std::vector<double> a, b;
    for (int i = 0; i < std::max(runs, minimumRuns); ++i) {
        a.push_back(total(layer));
        b.push_back(total(raw));
    }
    return {timingOf(std::move(a)), timingOf(std::move(b))};
}

// The layer, the limit (the least work a good program needs for the same result) and a raw copy
// of the layer's own steps, in turns.
struct ThreeTimings {
    Timing layer, limit, same;
};
// The runs of the three in turns, gathered over one round or several. `turnEnd`, untimed after
// each run of the layer: what the program's event loop does once the operator's action is done
// and its screen shown.
struct ThreeRuns {
    std::vector<double> layer, limit, same;
    void take(int runs, const std::function<void()>& layerRun, const std::function<void()>& limitRun,
              const std::function<void()>& sameRun, const std::function<void()>& turnEnd = {})
    {
        for (int i = 0; i < runs; ++i) {
            layer.push_back(total(layerRun));
            if (turnEnd)
                turnEnd();
            limit.push_back(total(limitRun));
            same.push_back(total(sameRun));
        }
    }
    ThreeTimings timings() const { return {timingOf(layer), timingOf(limit), timingOf(same)}; }
};

inline ThreeTimings measureThree(int runs, const std::function<void()>& layer, const std::function<void()>& limit,
                                 const std::function<void()>& same)
{
    ThreeRuns r;
    r.take(std::max(runs, minimumRuns), layer, limit, same);
    return r.timings();
}

// What the raw reference takes on a machine like ours. A raw figure outside it means the
// machine was busy or different: the layer's figure is then shown but not held to its target.
struct Expected {
    double low;
    double high;
    bool holds(double ms) const { return ms >= low && ms <= high; }
};

namespace detail {

inline void verdict(bool over, bool rawHolds)
{
    const char* word = !over ? "ok" : rawHolds ? "OVER" : "over, not counted: the raw reference is outside its range";
    if (over && rawHolds)
        ++failureCount();
    std::printf("  %s\n", word);
    std::fflush(stdout);
}

inline void rawLine(Timing raw, Expected expected, const char* unit)
{
    std::printf("  raw: min %9.3f  median %9.3f %s (expected %.3f-%.3f)", raw.min, raw.median, unit, expected.low,
                expected.high);
}

}

// A figure held to a ratio of its raw reference (medians against medians).
inline void report(const char* what, Timing layer, Timing raw, double targetRatio, Expected rawExpected,
                   const char* unit = "ms")
{
    const double ratio = raw.median > 0 ? layer.median / raw.median : 0;
    std::printf("%s\n  layer: min %9.3f  median %9.3f %s", what, layer.min, layer.median, unit);
    detail::rawLine(raw, rawExpected, unit);
    std::printf("  ratio %5.2f (target <= %.2f)", ratio, targetRatio);
    detail::verdict(ratio > targetRatio, rawExpected.holds(raw.median));
}

// The second line of a figure: the layer against a raw copy of its own steps, shown, not held.
inline void reportOverhead(Timing layer, Timing same)
{
    std::printf("  the layer's overhead: against a raw copy of its steps (min %.3f median %.3f ms) %.2f\n", same.min,
                same.median, same.median > 0 ? layer.median / same.median : 0);
    std::fflush(stdout);
}

// A figure held to a time of its own; the raw reference doing the same work is shown beside it
// and decides, as above, whether a slow figure counts.
inline void reportWithin(const char* what, Timing layer, double targetMs, Timing raw, Expected rawExpected,
                         const char* unit = "ms")
{
    std::printf("%s\n  layer: min %9.3f  median %9.3f %s", what, layer.min, layer.median, unit);
    detail::rawLine(raw, rawExpected, unit);
    std::printf("  target <= %.3f %s", targetMs, unit);
    detail::verdict(layer.median > targetMs, rawExpected.holds(raw.median));
}

// A figure held to its growth from a small database to a large one, beside the raw engine's own
// growth doing the same reads. Where the engine itself grows (a count over more rows, a deeper
// index, a slower sync on a bigger file), the target holds for what the layer adds to that
// growth: two medians of the same work differ by a few percent from run to run, and a layer
// growing 1.41x beside an engine growing 1.39x is the engine's growth, not the layer's.
inline void reportGrowth(const char* what, Timing large, Timing small, Timing rawLarge, Timing rawSmall,
                         double targetRatio)
{
    const auto growth = [](Timing a, Timing b) { return b.median > 0 ? a.median / b.median : 0; };
    const double layer = growth(large, small), raw = growth(rawLarge, rawSmall);
    std::printf("%s\n  layer: median %9.3f against %9.3f ms, growth %5.2f (target <= %.2f)", what, large.median,
                small.median, layer, targetRatio);
    std::printf("  raw: median %9.3f against %9.3f ms, growth %5.2f", rawLarge.median, rawSmall.median, raw);
    const bool over = layer > targetRatio * std::max(1.0, raw);
    if (over)
        ++failureCount();
    std::printf("  %s\n", !over ? (layer > targetRatio ? "ok: the engine's own growth" : "ok") : "OVER");
    std::fflush(stdout);
}

// The layer against itself on two sizes of the same work (a growth, a linear cost): no raw
// reference decides, the ratio is always held to its target.
inline void reportRatio(const char* what, Timing large, Timing small, double targetRatio)
{
    const double ratio = small.median > 0 ? large.median / small.median : 0;
    std::printf("%s\n  layer: median %9.3f against %9.3f ms (min %.3f against %.3f), ratio %5.2f (target <= %.2f)", what,
                large.median, small.median, large.min, small.min, ratio, targetRatio);
    detail::verdict(ratio > targetRatio, true);
}

// A figure that has no raw counterpart (memory, a whole window's response): always held to
// its target.
inline void reportAlone(const char* what, Timing value, double target, const char* unit = "ms")
{
    std::printf("%s\n  layer: min %9.3f  median %9.3f %s  target <= %.3f %s", what, value.min, value.median, unit,
                target, unit);
    detail::verdict(value.median > target, true);
}

}
