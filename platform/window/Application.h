#pragma once
#include "platform/display/Event.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/drawing/BitmapData.h"
#include "platform/window/Backend.h"
#include "platform/window/FramePacer.h"
#include "platform/window/Timer.h"
#include "platform/window/WindowSettings.h"
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Renderer;

// The running platform: one stage with its root clip, one backend, the clock and the event loop.
// Everything runs on the main thread.
class Application {
public:
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the backend; throws std::runtime_error when it cannot. Becomes the current application.
    static std::shared_ptr<Application> start(const WindowSettings& settings, Backend backend);
    // Null when none runs.
    static Application* current();
    // Closes the current application's backend and forgets it.
    static void shutdown();

    Backend backend() const { return _backend; }
    const WindowSettings& settings() const { return _settings; }
    const std::shared_ptr<Stage>& stage() const { return _stage; }
    const std::shared_ptr<Sprite>& root() const { return _root; }

    // Milliseconds since start. Headless: advances by one frame period per frame, from 0.
    int getTimer() const;
    // Replaces the clock; null restores the backend's own.
    void setClock(std::function<int()> clock);
    // Replaces the counter and the wait that hold frames to the stage's frame rate; none restores the
    // backend's own: the window's high-resolution counter, and no pacing headless, where frames run as
    // fast as they are stepped and the clock moves one frame period each.
    void setPacingClock(std::optional<FramePacer::Clock> clock);

    // Runs frames until close is requested (window loop). Returns at once for a headless backend.
    void run();
    // One frame: pending input (window), timers, "enterFrame", drawing, presenting.
    void stepFrame();
    void requestClose() { _closeRequested = true; }
    bool closeRequested() const { return _closeRequested; }

    // Runs a callback of the platform (window-loaded step, stage events) inside the guard. An error that
    // escapes goes to the uncaught-error handler, then to the failure policy.
    void guarded(const std::function<void()>& fn);
    // Returns true when it handled the error; the default has none.
    std::function<bool(const std::exception_ptr&)> uncaughtErrorHandler;
    // What happens after an unhandled error was written: by default the process exits with `code`.
    std::function<void(int code, const std::string& text)> onFatalError;

    // Input, injected by tests or translated from the window's events; each is dispatched on the stage
    // inside the guard. Mouse moves, presses, releases and wheel turns go to the object under the
    // pointer first and reach the stage last (Stage::dispatchPointerEvent).
    // A negative charCode sends the one the window would send with that key.
    void injectKey(bool down, int keyCode, int charCode = -1);
    void injectMouseMove(double x, double y);
    // button: 0 left, 1 middle, 2 right.
    void injectMouseButton(bool down, int button, double x, double y);
    void injectMouseWheel(int delta);
    void injectMouseLeave();
    // type: TouchEvent::TOUCH_BEGIN, TOUCH_MOVE or TOUCH_END; stage pixels.
    void injectTouch(const std::string& type, int touchPointID, double x, double y);
    void injectFocus(bool gained);
    void injectJoystickButton(bool down, int device, int id);
    void injectJoystickAxis(int device, const std::vector<double>& axis);
    void injectJoystickHat(int device, int x, int y);
    // A trackball's movement since its last report, in the ball's own counts.
    void injectJoystickBall(int device, int ball, double dx, double dy);
    void injectJoystickDevice(bool added, int device, double modelCode = 0.0);
    void injectResize(int width, int height);
    // Pads connected right now, those SDL's controller database knows and plain joysticks alike, whether
    // or not their "added" events have been delivered yet (at start-up they arrive with the first
    // frame); 0 while SDL's joystick support is not running.
    int gameControllerCount() const;
    void dispatchOnStage(Event& event);

    // The last drawn frame, as a bitmap copy: headless always; the window backend only while it keeps
    // its frames (keepFrames), else null.
    std::shared_ptr<BitmapData> readFrame() const;
    bool saveFrame(const std::string& path) const;
    // Window backend: reads every frame back before it is shown, for readFrame (tests, screenshots).
    void keepFrames(bool keep);
    int maxTextureSize() const;
    // Makes the texture a bitmap will be drawn from now, on a frame with time to spare, rather than on the
    // frame that first shows it: on the software renderer a texture is a second copy of every pixel.
    void prepareTexture(BitmapData& bitmap);
    // The name of the renderer's driver as SDL gives it ("opengl", "opengles2", "software", ...).
    std::string rendererName() const;
    // Whether `renderer` is the one that draws this application's frames.
    bool drawsWith(const Renderer& renderer) const { return _renderer.get() == &renderer; }

    // Timers polled each frame; held weakly.
    void registerTimer(const std::shared_ptr<Timer>& timer);
    // Functions called each time the timers are polled (asset loads, file watches).
    void addPoller(std::function<void()> poll);

private:
    Application(const WindowSettings& settings, Backend backend);
    void open();
    void close();
    void pumpWindowEvents();
    void pumpJoystickEvents();
    // Window points to stage pixels (they differ on high-density screens).
    double windowToStageX(double x) const;
    double windowToStageY(double y) const;
    void pollTimers();
    void render();
    void setWindowSize(int width, int height);
    void setDisplayState(StageDisplayState state);

    WindowSettings _settings;
    Backend _backend;
    std::shared_ptr<Stage> _stage;
    std::shared_ptr<Sprite> _root;
    std::unique_ptr<Renderer> _renderer;
    struct Native;
    std::unique_ptr<Native> _native;
    std::function<int()> _clock;
    std::optional<FramePacer> _pacer;
    double _headlessMs = 0.0;
    bool _closeRequested = false;
    bool _keepFrames = false;
    std::shared_ptr<BitmapData> _keptFrame;
    std::vector<std::weak_ptr<Timer>> _timers;
    std::vector<std::function<void()>> _pollers;
};

} // namespace platform
