#pragma once
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStateClass.h"
#include "engine/core/loop/FeGame.h"
#include "platform/files/Assets.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"

namespace qvbench {

// Times whole engine frames of `firstState` on the headless renderer: boots the engine with a clock that
// moves 16 ms a frame, warms up five frames, steps one frame per iteration, then tears everything down.
// `alsoEachFrame`, when given, runs after every timed frame and is timed with it.
inline void runHeadlessEngineFrames(benchmark::State& state, feather::FeStateClass firstState, int width,
                                    int height, const std::function<void()>& alsoEachFrame = {}) {
    int now = 0;
    feather::FeG::teardown();
    feather::FeG::staticInit();
    platform::Lib::setBackend(platform::Backend::Headless);
    platform::Lib::create(
        [&now, firstState, width, height] {
            platform::Application::current()->setClock([&now] { return now; });
            auto game = feather::FeGame::make(width, height, firstState, 1.0, 60, 60, true, false);
            platform::Lib::current()->addChild(game);
        },
        width, height, 60.0, 0x292A28, 0, "bench");
    feather::FeG::fixedTimestep = false;
    auto* app = platform::Application::current();
    for (int i = 0; i < 5; ++i) {
        now += 16;
        app->stepFrame();
    }
    for (auto _ : state) {
        now += 16;
        app->stepFrame();
        if (alsoEachFrame) alsoEachFrame();
    }
    feather::FeG::teardown();
    if (auto root = platform::Lib::current()) root->removeChildren();
    platform::Assets::reset();
    platform::Application::shutdown();
}

} // namespace qvbench
