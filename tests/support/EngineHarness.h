#pragma once
#include "engine/core/FeStateClass.h"
#include "tests/support/HeadlessPlatform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// Boots the game, or only the engine, on the headless platform with a clock that moves only when told
// to, and tears everything down again when it goes out of scope (one harness at a time). Input and
// pixels go through the HeadlessPlatform underneath; an error escaping a frame ends the process, as it
// does in the program.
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

    // The whole game, started as the executable starts it (the window-loaded step and the root sprite).
    static std::unique_ptr<EngineHarness> bootGame(const Options& options);
    static std::unique_ptr<EngineHarness> bootGame() { return bootGame(Options{}); }
    // Only the engine: a game object with `firstState`, added to the root clip, splash skipped.
    static std::unique_ptr<EngineHarness> bootEngine(feather::FeStateClass firstState, int width = 640,
                                                   int height = 360, int stageWidth = 640,
                                                   int stageHeight = 360);

    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    platform::Application& app() { return _platform->app(); }
    HeadlessPlatform& platform() { return *_platform; }
    // The platform clock, in milliseconds since the harness started.
    std::int32_t now() const { return _now; }
    // Moves the clock by `msPerFrame`, then runs one platform frame; `frames` times.
    void step(int frames = 1, int msPerFrame = 16);
    void advanceClock(int ms) { _now += ms; }

    void key(bool down, int keyCode) { _platform->key(down, keyCode); }
    void focus(bool gained) { _platform->focus(gained); }

    std::shared_ptr<platform::BitmapData> frame() const { return _platform->frame(); }
    // 0xAARRGGBB of the last drawn frame.
    std::uint32_t pixel(int x, int y) const { return _platform->pixel(x, y); }
    bool savePng(const std::string& path) const { return _platform->savePNG(path); }

private:
    EngineHarness() = default;
    void startPlatform(int stageWidth, int stageHeight, bool asGame, feather::FeStateClass firstState,
                       int width, int height, platform::Backend backend = platform::Backend::Headless);

    std::int32_t _now = 0;
    std::unique_ptr<HeadlessPlatform> _platform;
};

} // namespace qvtest
