#pragma once
#include "engine/core/base/FeStateClass.h"
#include "tests/support/HeadlessPlatform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace feather {
class FeTween;
}

namespace qvtest {

// The engine on the headless platform with a clock that moves only when told to: the whole game,
// started as the executable starts it, or only the engine with a first state of the test's choosing.
// It starts and ends with the one reset of the process's statics (FeG::teardown, which runs every
// reset the engine and the game register), and empties the platform's asset registry when it ends, so
// a case never sees what another left behind; one harness at a time. Input and pixels go through the
// HeadlessPlatform underneath; an error escaping a frame ends the process, as it does in the program.
//
// The level above, MatchHarness, adds a match; ScreenHarness, above that, the game's screens.
class EngineHarness {
public:
    struct Options {
        int stageWidth = 1920;
        int stageHeight = 1080;
        // The command line without the program's name, as the executable would get it.
        std::vector<std::string> args;
        // A real window instead, for comparing what the two backends draw (needs a display).
        platform::Backend backend = platform::Backend::Headless;
    };

    // The whole game (the window-loaded step and the root sprite).
    explicit EngineHarness(const Options& options) : EngineHarness(options, true, nullptr, 0, 0) {}
    // Only the engine: a game object of `width` by `height` with `firstState`, added to the root clip,
    // splash skipped, on a stage of its own size.
    EngineHarness(feather::FeStateClass firstState, int width, int height, int stageWidth, int stageHeight)
        : EngineHarness(Options{stageWidth, stageHeight, {}, platform::Backend::Headless}, false,
                        std::move(firstState), width, height) {}
    virtual ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    static std::unique_ptr<EngineHarness> bootGame(const Options& options) {
        return std::make_unique<EngineHarness>(options);
    }
    static std::unique_ptr<EngineHarness> bootGame() { return bootGame(Options{}); }
    static std::unique_ptr<EngineHarness> bootEngine(feather::FeStateClass firstState, int width = 640,
                                                     int height = 360, int stageWidth = 640,
                                                     int stageHeight = 360) {
        return std::make_unique<EngineHarness>(std::move(firstState), width, height, stageWidth, stageHeight);
    }

    platform::Application& app() { return _platform->app(); }
    HeadlessPlatform& platform() { return *_platform; }
    // The platform clock, in milliseconds since the harness started.
    std::int32_t now() const { return _now; }
    // Moves the clock by `msPerFrame`, then runs one platform frame; `frames` times.
    void step(int frames = 1, int msPerFrame = 16);
    void advanceClock(int ms) { _now += ms; }

    void key(bool down, int keyCode) { _platform->key(down, keyCode); }
    void focus(bool gained) { _platform->focus(gained); }
    // A press that lasts one frame: down, a frame, up.
    void tapKey(int keyCode);
    void tapPad(int device, int button);

    // The tweens the global manager runs, in its order.
    static std::vector<std::shared_ptr<feather::FeTween>> runningTweens();

    std::shared_ptr<platform::BitmapData> frame() const { return _platform->frame(); }
    // 0xAARRGGBB of the last drawn frame.
    std::uint32_t pixel(int x, int y) const { return _platform->pixel(x, y); }
    bool savePng(const std::string& path) const { return _platform->savePNG(path); }

protected:
    // The whole game, or only the engine with a first state (none: a plain state) and a game size.
    EngineHarness(const Options& options, bool asGame, feather::FeStateClass firstState, int width,
                  int height);

private:
    std::int32_t _now = 0;
    std::unique_ptr<HeadlessPlatform> _platform;
};

} // namespace qvtest
