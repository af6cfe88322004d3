#pragma once
#include "engine/core/base/FeStateClass.h"
#include "shell/ApplicationMain.h"
#include "tests/support/HeadlessPlatform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace feather {
class FeTween;
}
namespace platform {
class AssetLibrary;
}

namespace qvtest {

// The engine on the headless platform with a clock that moves only when told to: the whole game,
// started as the executable starts it, only the engine with a first state of the test's choosing, or
// only the engine's statics on the platform, with no game object, for what lives on the stage beside one.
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
        // What a tool driving a real window finds it by.
        std::string title = "test";
        // The window's flags (WindowFlags); unset, the whole game asks for the program's own and only the
        // engine for none.
        std::optional<std::uint32_t> flags{};
        std::uint32_t background = game::ApplicationMain::BACKGROUND;
        // The stage's frames a second.
        double frameRate = 60.0;
        // A real window reads every frame back before showing it, for frame(); the headless one always
        // keeps its last.
        bool keepFrames = false;
        // Libraries registered under their names before anything starts, in place of any registered.
        std::vector<std::pair<std::string, std::shared_ptr<platform::AssetLibrary>>> libraries{};
        // Only the engine: the game object's draws a second (a rate above the stage's never holds a
        // frame back), and, when set, whether it updates in fixed steps (false: one update each frame,
        // whatever its length).
        int drawFrameRate = 60;
        std::optional<bool> fixedTimestep{};
        // Runs once the statics are set up and before anything starts, for what a run fixes from its
        // very first frame (the random source the game object's start seeds the engine's generator from).
        std::function<void()> beforeStart{};
    };

    // The whole game (the window-loaded step and the root sprite).
    explicit EngineHarness(const Options& options) : EngineHarness(options, Mode::Game, nullptr, 0, 0) {}
    // Only the engine: a game object of `width` by `height` with `firstState`, added to the root clip,
    // splash skipped, on a stage of its own size.
    EngineHarness(feather::FeStateClass firstState, int width, int height, int stageWidth, int stageHeight)
        : EngineHarness(Options{stageWidth, stageHeight, {}, platform::Backend::Headless}, Mode::Engine,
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
    // Only the engine, a game object of `width` by `height` on the stage the options give.
    static std::unique_ptr<EngineHarness> bootEngine(feather::FeStateClass firstState, int width, int height,
                                                     const Options& options) {
        return std::unique_ptr<EngineHarness>(
            new EngineHarness(options, Mode::Engine, std::move(firstState), width, height));
    }
    // The engine's statics and the platform, with nothing on the stage.
    static std::unique_ptr<EngineHarness> bootStatics(int stageWidth = 640, int stageHeight = 360) {
        Options options;
        options.stageWidth = stageWidth;
        options.stageHeight = stageHeight;
        return std::unique_ptr<EngineHarness>(new EngineHarness(options, Mode::Statics, nullptr, 0, 0));
    }

    platform::Application& app() { return _platform->app(); }
    HeadlessPlatform& platform() { return *_platform; }
    // The platform clock, in milliseconds since the harness started.
    std::int32_t now() const { return _now; }
    // Moves the clock by `msPerFrame`, then runs one platform frame; `frames` times.
    void step(int frames = 1, int msPerFrame = 16);
    void advanceClock(int ms) { _now += ms; }
    // Runs frames with the clock standing still, resting briefly between them, until `done` holds or
    // `seconds` of real time have passed: for work done beside the frames, on another thread. Whether
    // `done` holds at the end.
    bool stepUntilInRealTime(const std::function<bool()>& done, double seconds = 30);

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
    enum class Mode { Game, Engine, Statics };
    // The whole game, only the engine with a first state (none: a plain state) and a game size, or only
    // the engine's statics.
    EngineHarness(const Options& options, Mode mode, feather::FeStateClass firstState, int width, int height);

private:
    std::int32_t _now = 0;
    std::unique_ptr<HeadlessPlatform> _platform;
};

} // namespace qvtest
