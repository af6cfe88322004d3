/*
 * Boots the whole game, or the engine with a given first state, on the headless backend through
 * the platform's static interface. Both boot functions go through `startPlatform`, which resets
 * the engine's statics and hands the platform a callback that starts the content. Frames run on
 * the clock `_now`, moved by `step`. The destructor clears the shared state a run leaves in the
 * engine, the game and the platform.
 */
#include "tests/support/GameHarness.h"

#include "engine/core/FeG.h"
#include "engine/core/FeGame.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/BitmapData.h"
#include "platform/Lib.h"
#include "platform/Stage.h"
#include "platform/WindowFlags.h"
#include "shell/ApplicationMain.h"
#include "shell/Reg.h"

#include <stdexcept>

namespace qvtest {

std::unique_ptr<GameHarness> GameHarness::bootGame(const Options& options) {
    // Owned before the start, so if `startPlatform` throws, the destructor still cleans up, the
    // arguments included.
    std::unique_ptr<GameHarness> h(new GameHarness());
    game::ApplicationMain::arguments = options.args;
    h->startPlatform(options.stageWidth, options.stageHeight, true, nullptr, 0, 0);
    return h;
}

std::unique_ptr<GameHarness> GameHarness::bootEngine(feather::FeStateClass firstState, int width, int height,
                                                     int stageWidth, int stageHeight) {
    std::unique_ptr<GameHarness> h(new GameHarness());
    h->startPlatform(stageWidth, stageHeight, false, std::move(firstState), width, height);
    return h;
}

void GameHarness::startPlatform(int stageWidth, int stageHeight, bool asGame,
                                feather::FeStateClass firstState, int width, int height) {
    feather::FeG::teardown();
    feather::FeG::staticInit();
    platform::Lib::setBackend(platform::Backend::Headless);
    // It refers to this function's parameters and moves `firstState` out, so it must run once,
    // inside `create`. The clock callback keeps `this`, which stays valid as the harness is on the
    // heap.
    auto onLoaded = [&] {
        platform::Application::current()->setClock([this] { return static_cast<int>(_now); });
        if (asGame) {
            game::ApplicationMain::windowLoaded();
        } else {
            auto gameObject =
                feather::FeGame::make(width, height, std::move(firstState), 1.0, 60, 60, true, false);
            platform::Lib::current()->addChild(gameObject);
        }
    };
    // Windowed flags would ask for a full-screen window; the headless backend has none to give.
    platform::Lib::create(onLoaded, stageWidth, stageHeight, 60.0, game::ApplicationMain::BACKGROUND,
                          asGame ? game::ApplicationMain::FLAGS : 0, "test");
    // Past this check `app`, `frame` and `savePng` can use the current application without testing
    // for null.
    if (!platform::Application::current()) throw std::runtime_error("the headless platform did not start");
}

// The engine goes first and the application last, since the root clip is still needed between
// them. The root may be missing when the start failed.
GameHarness::~GameHarness() {
    feather::FeG::teardown();
    if (auto root = platform::Lib::current()) root->removeChildren();
    platform::Assets::reset();
    game::Reg::playersData.clear();
    game::ApplicationMain::arguments.clear();
    platform::Application::shutdown();
}

platform::Application& GameHarness::app() {
    return *platform::Application::current();
}

// The clock moves before each frame, so the first one after a boot with 16 ms a frame sees 16, not
// 0.
void GameHarness::step(int frames, int msPerFrame) {
    for (int i = 0; i < frames; ++i) {
        _now += msPerFrame;
        app().stepFrame();
    }
}

void GameHarness::key(bool down, int keyCode) {
    app().injectKey(down, keyCode);
}

void GameHarness::focus(bool gained) {
    app().injectFocus(gained);
}

std::shared_ptr<platform::BitmapData> GameHarness::frame() const {
    return platform::Application::current()->readFrame();
}

// Reads the frame anew at each call; 0 where there is none.
std::uint32_t GameHarness::pixel(int x, int y) const {
    auto f = frame();
    return f ? f->getPixel32(x, y) : 0;
}

bool GameHarness::savePng(const std::string& path) const {
    return platform::Application::current()->saveFrame(path);
}

} // namespace qvtest
