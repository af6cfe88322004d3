#pragma once
#include "engine/core/base/FeRenderMethod.h"
#include "engine/core/base/FeStatics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Stage;
}

namespace feather {

class FeGame;
class FeGameArea;
class FeState;
class FeBasic;
class FeRect;
class FeSprite;
class FeCamera;
class BaseScaleMode;
class FeSave;
class FeRandom;
class FeSwipe;
class FeVersion;
class InputFrontEnd;
class FeKeyboard;
class FeMouse;
class FeTouchManager;
class FeGamepadManager;
class ConsoleFrontEnd;
class LogFrontEnd;
class BitmapLogFrontEnd;
class WatchFrontEnd;
class DebuggerFrontEnd;
class VCRFrontEnd;
class BitmapFrontEnd;
class CameraFrontEnd;
class PluginFrontEnd;
class SoundFrontEnd;
class SignalFrontEnd;
class PostProcess;

using FeOverlapNotify = std::function<void(const std::shared_ptr<FeBasic>&, const std::shared_ptr<FeBasic>&)>;
using FeOverlapProcess =
    std::function<bool(const std::shared_ptr<FeBasic>&, const std::shared_ptr<FeBasic>&)>;

// The engine's global access point: statics only. It is declared with the engine's basics, naming every
// service by declaration alone, so that every layer reads the values. The operations that read only the
// platform (the stage, full screen, addresses) are defined beside it and any layer may call them; the
// others reach every subsystem and are defined at the top, in engine/core/loop/FeGSubsystems.cpp, so only
// that layer and the game call them (the layers' link check fails on a call from below).
class FeG {
public:
    FeG() = delete;

    static inline std::shared_ptr<FeVersion> VERSION;
    static inline std::shared_ptr<FeGame> game;
    // The same game object for the layers below its class (FeGameArea says what they read of it).
    static inline std::shared_ptr<FeGameArea> gameArea;
    // The plain values are defined in FeG.cpp, beside the reset that puts them back.
    static std::int32_t width;
    static std::int32_t height;
    static std::int32_t initialWidth;
    static std::int32_t initialHeight;
    static double initialZoom;
    static std::int32_t updateFramerate;
    static std::int32_t drawFramerate;
    static FeRenderMethod renderMethod;
    static bool renderBlit;
    static bool renderTile;
    static bool autoPause;
    static bool fixedTimestep;
    static double timeScale;
    static double elapsed;
    static double maxElapsed;
    static std::int32_t worldDivisions;
    static inline FeRect* worldBounds = nullptr;
    static inline std::shared_ptr<BaseScaleMode> scaleMode;
    static inline std::shared_ptr<FeSave> save;
    static inline std::shared_ptr<FeRandom> random;
    static inline std::vector<std::shared_ptr<FeSwipe>> swipes;
    static inline std::shared_ptr<InputFrontEnd> inputs;
    static inline std::shared_ptr<FeKeyboard> keys;
    static inline std::shared_ptr<FeMouse> mouse;
    static inline std::shared_ptr<FeTouchManager> touches;
    static inline std::shared_ptr<FeGamepadManager> gamepads;
    static inline std::shared_ptr<ConsoleFrontEnd> console;
    static inline std::shared_ptr<LogFrontEnd> log;
    static inline std::shared_ptr<BitmapLogFrontEnd> bitmapLog;
    static inline std::shared_ptr<WatchFrontEnd> watch;
    static inline std::shared_ptr<DebuggerFrontEnd> debugger;
    static inline std::shared_ptr<VCRFrontEnd> vcr;
    static inline std::shared_ptr<BitmapFrontEnd> bitmap;
    static inline std::shared_ptr<CameraFrontEnd> cameras;
    static inline std::shared_ptr<FeCamera> camera;
    static inline std::shared_ptr<PluginFrontEnd> plugins;
    static inline std::shared_ptr<SoundFrontEnd> sound;
    static inline std::shared_ptr<SignalFrontEnd> signals;

    // The static initialisation, in its documented order. Runs once; `teardown` makes it run again.
    static void staticInit();
    static bool staticInitDone();
    // Releases every service and the game object and puts the statics back to their start values: the
    // end of the program, so a saved record whose last write failed is written once more first, and
    // the reset tests make between cases. It runs every reset registered with FeStatics, the engine's
    // and the game's, and nothing else.
    static void teardown();

    static void init(const std::shared_ptr<FeGame>& game, std::int32_t width, std::int32_t height,
                     double zoom);
    static void initRenderMethod();
    static void reset();

    // Through a quad tree over worldBounds; a callback may start another overlap or collide call.
    static bool overlap(std::shared_ptr<FeBasic> objectOrGroup1 = nullptr,
                        std::shared_ptr<FeBasic> objectOrGroup2 = nullptr,
                        FeOverlapNotify notifyCallback = nullptr, FeOverlapProcess processCallback = nullptr);
    static bool collide(std::shared_ptr<FeBasic> objectOrGroup1 = nullptr,
                        std::shared_ptr<FeBasic> objectOrGroup2 = nullptr,
                        FeOverlapNotify notifyCallback = nullptr);
    static bool pixelPerfectOverlap(const std::shared_ptr<FeSprite>& sprite1,
                                    const std::shared_ptr<FeSprite>& sprite2,
                                    std::int32_t alphaTolerance = 255,
                                    const std::shared_ptr<FeCamera>& camera = nullptr);

    static void switchState(const std::shared_ptr<FeState>& nextState);
    static void resetState();
    static void resetGame();
    static void resizeGame(std::int32_t width, std::int32_t height);
    static void resizeWindow(std::int32_t width, std::int32_t height);
    // Opens the address in the desktop's browser through the platform; an address that does not begin
    // with the plain or the secure web prefix gets the plain one first.
    static void openURL(const std::string& url, const std::string& target = "_blank");
    // The address openURL would have used (the plain web prefix added unless one is there).
    static std::string urlWithScheme(const std::string& url);

    static std::shared_ptr<PostProcess> addPostProcess(const std::shared_ptr<PostProcess>& postProcess);
    static void removePostProcess(const std::shared_ptr<PostProcess>& postProcess);
    static void chainPostProcesses();

    static std::int32_t set_updateFramerate(std::int32_t framerate);
    static std::int32_t set_drawFramerate(std::int32_t framerate);
    static bool get_fullscreen();
    static bool set_fullscreen(bool value);
    static std::shared_ptr<FeMouse> set_mouse(const std::shared_ptr<FeMouse>& newMouse);
    static std::shared_ptr<BaseScaleMode> set_scaleMode(const std::shared_ptr<BaseScaleMode>& mode);

    static platform::Stage* get_stage();
    static std::shared_ptr<FeState> get_state();
    static bool get_onMobile() { return false; }

private:
    // The game object and the services, destroyed in the order they need (the game before the sound it
    // plays through, the saved record flushed once more), then released. Defined at the top layer,
    // which knows their types.
    static void releaseServices();
    // Every plain value above back to its start value.
    static void resetValues();

    static bool _staticInitDone;
    static const FeStatics::Entry _servicesReset;
    static const FeStatics::Entry _valuesReset;
};

} // namespace feather
