#pragma once
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/core/base/FeStateClass.h"
#include "tests/support/EngineHarness.h"

namespace qvbench {

// Stands the engine up as the tests do, on the headless platform with a clock moved by hand: only the
// engine, a game of the stage's size with `firstState`, one update a frame.
inline std::unique_ptr<qvtest::EngineHarness> bootHeadlessEngine(feather::FeStateClass firstState, int width,
                                                                 int height) {
    qvtest::EngineHarness::Options options;
    options.stageWidth = width;
    options.stageHeight = height;
    options.title = "bench";
    options.fixedTimestep = false;
    return qvtest::EngineHarness::bootEngine(std::move(firstState), width, height, options);
}

// Times whole engine frames of `firstState` on the headless renderer: boots the engine with a clock that
// moves 16 ms a frame, warms up five frames, steps one frame per iteration, then tears everything down.
// `alsoEachFrame`, when given, runs after every timed frame and is timed with it.
inline void runHeadlessEngineFrames(benchmark::State& state, feather::FeStateClass firstState, int width,
                                    int height, const std::function<void()>& alsoEachFrame = {}) {
    auto harness = bootHeadlessEngine(std::move(firstState), width, height);
    auto* app = &harness->app();
    harness->step(5);
    for (auto _ : state) {
        harness->advanceClock(16);
        app->stepFrame();
        if (alsoEachFrame) alsoEachFrame();
    }
}

} // namespace qvbench
