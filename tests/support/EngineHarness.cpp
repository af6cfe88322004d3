/*
 * Starts the engine on a platform whose clock reads `_now`, so time passes for it as `step` and
 * `advanceClock` tell it to. The constructor resets the engine's statics and sets them up again,
 * then opens the platform, whose loaded callback starts the game or adds a game object. Stepping,
 * input and frames then go through `_platform`, which the destructor releases last.
 */
#include "tests/support/EngineHarness.h"

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "platform/display/Stage.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/Assets.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"
#include "platform/window/WindowFlags.h"
#include "shell/ApplicationMain.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace qvtest {

EngineHarness::EngineHarness(const Options& options, Mode mode, feather::FeStateClass firstState, int width,
                             int height) {
    const bool asGame = mode == Mode::Game;
    feather::FeG::teardown();
    // Set after the reset, which therefore cannot clear them, and before the game starts.
    if (asGame) game::ApplicationMain::arguments = options.args;
    feather::FeG::staticInit();
    // With none given the registry is left as it is; otherwise it is emptied first, so just these
    // are in it.
    if (!options.libraries.empty()) {
        platform::Assets::reset();
        for (const auto& [name, library] : options.libraries)
            platform::Assets::registerLibrary(name, library);
    }
    if (options.beforeStart) options.beforeStart();
    platform::Lib::setBackend(options.backend);
    HeadlessPlatform::Options platformOptions;
    platformOptions.width = options.stageWidth;
    platformOptions.height = options.stageHeight;
    platformOptions.frameRate = options.frameRate;
    platformOptions.background = options.background;
    platformOptions.title = options.title;
    // Windowed flags would ask for a full-screen window; the headless backend has none to give.
    platformOptions.flags = options.flags.value_or(asGame ? game::ApplicationMain::FLAGS : 0);
    platformOptions.recordFatalErrors = false;
    platformOptions.backend = options.backend;
    // It captures the constructor's arguments by reference and moves `firstState` out, so it must
    // run once, before the constructor returns. The clock callback holds just `this` and can be
    // called later. Mode::Statics takes neither branch.
    platformOptions.onLoaded = [&] {
        auto* app = platform::Application::current();
        if (options.keepFrames) app->keepFrames(true);
        app->setClock([this] { return static_cast<int>(_now); });
        if (asGame) {
            // The program polls the library it registers itself; one registered here in its place is
            // polled the same way, or its worker's loads would never be delivered.
            if (!options.libraries.empty())
                app->addPoller([] { platform::Assets::poll(platform::Lib::getTimer()); });
            game::ApplicationMain::windowLoaded();
        } else if (mode == Mode::Engine) {
            auto gameObject = feather::FeGame::make(width, height, std::move(firstState), 1.0, 60,
                                                    options.drawFrameRate, true, false);
            platform::Lib::current()->addChild(gameObject);
        }
    };
    try {
        _platform = std::make_unique<HeadlessPlatform>(platformOptions);
    } catch (...) {
        // A window that could not be opened leaves nothing of the harness behind.
        feather::FeG::teardown();
        platform::Assets::reset();
        // The destructor does not run for a constructor that throws, hence the cleanup here.
        throw;
    }
    if (!platform::Application::current()) throw std::runtime_error("the headless platform did not start");
    // Tests whether a value was given, so false counts as one. It comes after the start, which
    // cannot then overwrite it.
    if (mode == Mode::Engine && options.fixedTimestep) feather::FeG::fixedTimestep = *options.fixedTimestep;
}

// The engine is torn down while the stage it was drawn on still exists.
EngineHarness::~EngineHarness() {
    feather::FeG::teardown();
    _platform->root()->removeChildren();
    platform::Assets::reset();
    _platform.reset();
}

// The clock moves before the frame: from 0, step(3, 16) runs frames at 16, 32 and 48.
void EngineHarness::step(int frames, int msPerFrame) {
    for (int i = 0; i < frames; ++i) {
        _now += msPerFrame;
        _platform->step();
    }
}

// `done` is asked before the first frame, so none runs if it already holds, and once more after
// the deadline, so a late success counts.
bool EngineHarness::stepUntilInRealTime(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        step(1, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Shared pointers are copied out, so the list stays valid when the manager drops a tween.
std::vector<std::shared_ptr<feather::FeTween>> EngineHarness::runningTweens() {
    std::vector<std::shared_ptr<feather::FeTween>> tweens;
    feather::FeTween::globalManager->forEach(
        [&tweens](const std::shared_ptr<feather::FeTween>& t) { tweens.push_back(t); });
    return tweens;
}

// The release is sent after the frame, so it is the next step that runs with the key up.
void EngineHarness::tapKey(int keyCode) {
    key(true, keyCode);
    step();
    key(false, keyCode);
}

void EngineHarness::tapPad(int device, int button) {
    _platform->gamepadButton(true, device, button);
    step();
    _platform->gamepadButton(false, device, button);
}

} // namespace qvtest
