#include "tests/support/EngineHarness.h"

#include "engine/core/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/BitmapData.h"
#include "platform/Lib.h"
#include "platform/Stage.h"
#include "platform/WindowFlags.h"
#include "shell/ApplicationMain.h"
#include "game/core/Reg.h"

#include <stdexcept>

namespace qvtest {

std::unique_ptr<EngineHarness> EngineHarness::bootGame(const Options& options) {
    std::unique_ptr<EngineHarness> h(new EngineHarness());
    game::ApplicationMain::arguments = options.args;
    h->startPlatform(options.stageWidth, options.stageHeight, true, nullptr, 0, 0, options.backend);
    return h;
}

std::unique_ptr<EngineHarness> EngineHarness::bootEngine(feather::FeStateClass firstState, int width, int height,
                                                     int stageWidth, int stageHeight) {
    std::unique_ptr<EngineHarness> h(new EngineHarness());
    h->startPlatform(stageWidth, stageHeight, false, std::move(firstState), width, height);
    return h;
}

void EngineHarness::startPlatform(int stageWidth, int stageHeight, bool asGame,
                                feather::FeStateClass firstState, int width, int height,
                                platform::Backend backend) {
    feather::FeG::teardown();
    feather::FeG::staticInit();
    platform::Lib::setBackend(backend);
    HeadlessPlatform::Options options;
    options.width = stageWidth;
    options.height = stageHeight;
    options.background = game::ApplicationMain::BACKGROUND;
    // Windowed flags would ask for a full-screen window; the headless backend has none to give.
    options.flags = asGame ? game::ApplicationMain::FLAGS : 0;
    options.recordFatalErrors = false;
    options.backend = backend;
    options.onLoaded = [&] {
        platform::Application::current()->setClock([this] { return static_cast<int>(_now); });
        if (asGame) {
            game::ApplicationMain::windowLoaded();
        } else {
            auto gameObject =
                feather::FeGame::make(width, height, std::move(firstState), 1.0, 60, 60, true, false);
            platform::Lib::current()->addChild(gameObject);
        }
    };
    _platform = std::make_unique<HeadlessPlatform>(options);
    if (!platform::Application::current()) throw std::runtime_error("the headless platform did not start");
}

EngineHarness::~EngineHarness() {
    feather::FeG::teardown();
    _platform->root()->removeChildren();
    platform::Assets::reset();
    game::Reg::playersData.clear();
    game::ApplicationMain::arguments.clear();
    _platform.reset();
}

void EngineHarness::step(int frames, int msPerFrame) {
    for (int i = 0; i < frames; ++i) {
        _now += msPerFrame;
        _platform->step();
    }
}

} // namespace qvtest
