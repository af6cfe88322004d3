// One frame of the tween and timer managers over 100 and 1000 running field tweens and timers,
// against a hand-written loop that moves the same fields and counts the same time in the same run: the
// tween loop advances a clock, eases it and writes x through set_x on each shared object; the timer
// loop keeps the same state per timer as a timer does, each reached through its own pointer.
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "engine/objects/FeObject.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "engine/tweens/VarTween.h"

namespace {

using feather::FeObject;

// Long enough that no tween or timer ends while it is measured.
constexpr double kLength = 1e12;
constexpr double kStep = 1.0 / 60;

void BM_TweenManager(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto manager = std::make_shared<feather::FeTweenManager>();
    std::vector<std::shared_ptr<FeObject>> objects;
    feather::FeTweenOptions options;
    options.ease = feather::FeEase::quadInOut;
    for (std::size_t i = 0; i < n; ++i) {
        objects.push_back(std::make_shared<FeObject>());
        manager->tween(objects.back(), {{"x", 100}}, kLength, options);
    }
    for (auto _ : state)
        manager->update(kStep);
    benchmark::DoNotOptimize(objects.front()->x);
    manager->clear();
}

void BM_TweenLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::shared_ptr<FeObject>> objects;
    std::vector<double> clocks(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        objects.push_back(std::make_shared<FeObject>());
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            clocks[i] += kStep;
            objects[i]->set_x(100 * feather::FeEase::quadInOut(clocks[i] / kLength));
        }
    }
    benchmark::DoNotOptimize(objects.front()->x);
}

void BM_TimerManager(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto manager = std::make_shared<feather::FeTimerManager>();
    std::vector<std::shared_ptr<feather::FeTimer>> timers;
    for (std::size_t i = 0; i < n; ++i)
        timers.push_back(std::make_shared<feather::FeTimer>(manager)->start(kLength, nullptr, 1));
    for (auto _ : state)
        manager->update(kStep);
    benchmark::DoNotOptimize(timers.front()->_timeCounter);
    manager->clear();
}

// The state a timer keeps (length, loops, counters, active and finished), one record per timer reached
// through its own pointer as the manager reaches each timer, counted as the timer counts it.
struct HandTimer {
    double time = kLength;
    std::int32_t loops = 1;
    bool active = true;
    bool finished = false;
    double counter = 0;
    std::int32_t loopsCounter = 0;
};

void BM_TimerLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<HandTimer>> timers;
    for (std::size_t i = 0; i < n; ++i)
        timers.push_back(std::make_unique<HandTimer>());
    long fired = 0;
    for (auto _ : state) {
        for (const std::unique_ptr<HandTimer>& timer : timers) {
            HandTimer& t = *timer;
            if (!t.active || t.finished) continue;
            t.counter += kStep;
            while (t.counter >= t.time && !t.finished) {
                t.counter -= t.time;
                ++t.loopsCounter;
                if (t.loops > 0 && t.loopsCounter >= t.loops) t.finished = true;
                ++fired;
            }
        }
        benchmark::DoNotOptimize(timers.data());
    }
    benchmark::DoNotOptimize(fired);
}

BENCHMARK(BM_TweenManager)->Arg(100)->Arg(1000);
BENCHMARK(BM_TweenLoop)->Arg(100)->Arg(1000);
BENCHMARK(BM_TimerManager)->Arg(100)->Arg(1000);
BENCHMARK(BM_TimerLoop)->Arg(100)->Arg(1000);

} // namespace

int main(int argc, char** argv) {
    return qvbench::runWithRatios(argc, argv,
                                  {{"tween_frame_100", "BM_TweenManager/100", "BM_TweenLoop/100"},
                                   {"tween_frame_1000", "BM_TweenManager/1000", "BM_TweenLoop/1000"},
                                   {"timer_frame_100", "BM_TimerManager/100", "BM_TimerLoop/100"},
                                   {"timer_frame_1000", "BM_TimerManager/1000", "BM_TimerLoop/1000"}});
}
