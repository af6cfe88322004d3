#pragma once
#include <memory>
#include <string>
#include <vector>

#include "bench/support/FrameBudget.h"
#include "bench/support/FreshProcessLines.h"
#include "engine/core/base/FeG.h"
#include "game/core/Reg.h"
#include "platform/display/Stage.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"
#include "platform/window/WindowFlags.h"
#include "shell/ApplicationMain.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/EngineHarness.h"

namespace qvbench {

// The game booted as the program boots it, on the headless backend or in a window, at the size given, on
// the assets in `assets` (the generated ones beside the program when empty), stepped a paced frame at a
// time; the longest frame, and the processor time frames took, since `measureFromHere`.
class PacedGameRun {
public:
    PacedGameRun(bool window, int width, int height, const std::string& assets = "") {
        qvtest::EngineHarness::Options options;
        options.title = "bench";
        // In a window, the game's own flags (smoothing, vsync), on a display of the window's size
        // (VirtualDisplay), which the window covers once the game takes the whole screen, as a player's
        // full-screen window covers a display of that size.
        options.flags = window ? game::ApplicationMain::FLAGS & ~platform::WindowFlags::FULLSCREEN : 0u;
        options.stageWidth = width;
        options.stageHeight = height;
        options.backend = window ? platform::Backend::Window : platform::Backend::Headless;
        if (!assets.empty())
            options.libraries = {{"default", std::make_shared<game::DefaultAssetLibrary>(
                                                 assets, std::vector<std::string>{}, assets + "/builtin")}};
        _harness = qvtest::EngineHarness::bootGame(options);
        if (window) {
            // The bench paces the frames itself, and a window that loses the focus would pause the game.
            if (auto stage = platform::Lib::stage()) stage->set_frameRate(1000);
            feather::FeG::autoPause = false;
        }
    }
    ~PacedGameRun() {
        _harness.reset();
        game::Reg::playersData.clear();
    }
    PacedGameRun(const PacedGameRun&) = delete;
    PacedGameRun& operator=(const PacedGameRun&) = delete;

    void step() {
        double own = 0;
        double seen = 0;
        const double seconds = pacedFrame(*_harness, &own, &seen);
        _longest.add(seconds, own, seen);
    }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i)
            step();
    }
    void tap(int key) {
        _harness->key(true, key);
        step();
        _harness->key(false, key);
        step();
    }
    // Steps until the game shows a state of type T, at most `limit` frames; whether it does.
    template <class T> bool until(int limit) {
        for (int frame = 0; frame < limit && !showing<T>(); ++frame)
            step();
        return showing<T>();
    }
    void measureFromHere() { _longest = {}; }
    const LongestFrame& measured() const { return _longest; }

private:
    template <class T> static bool showing() {
        return std::dynamic_pointer_cast<T>(feather::FeG::get_state()) != nullptr;
    }

    std::unique_ptr<qvtest::EngineHarness> _harness;
    LongestFrame _longest;
};

} // namespace qvbench
