#include "platform/window/Application.h"
#include "platform/drawing/SdlDrawingCall.h"

#include "platform/drawing/GLContext.h"
#include "platform/drawing/GLDriver.h"
#include "platform/drawing/Renderer.h"
#include "platform/drawing/RendererChoice.h"
#include "platform/input/JoystickEvent.h"
#include "platform/input/JoystickInput.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/PadDatabase.h"
#include "platform/input/TouchEvent.h"
#include "platform/process/Guard.h"
#include "platform/process/StandardStreams.h"
#include "platform/process/Trace.h"
#include "platform/sound/AudioMixer.h"
#include "platform/window/DisplayLoss.h"
#include "platform/window/FocusEvent.h"
#include "platform/window/HangUpSignal.h"
#include "platform/window/WindowFlags.h"
#include "platform/window/WindowPlacement.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>

namespace platform {

namespace {
std::shared_ptr<Application> currentApp;

// SDL's index of its software renderer; -1 (SDL's own choice) when it has none.
int softwareRenderDriver() {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) return i;
    }
    return -1;
}

// SDL sleeps whole milliseconds, never fewer than asked: the rest rounded up wakes at the deadline or
// just after it, and the pacing takes what was overslept from the next frame's wait.
void sleepUntilCount(std::uint64_t deadline) {
    const Uint64 perSecond = SDL_GetPerformanceFrequency();
    for (Uint64 now = SDL_GetPerformanceCounter(); now < deadline; now = SDL_GetPerformanceCounter())
        SDL_Delay(static_cast<Uint32>(((deadline - now) * 1000 + perSecond - 1) / perSecond));
}

FramePacer::Clock performanceCounter() {
    return {SDL_GetPerformanceCounter, SDL_GetPerformanceFrequency(), sleepUntilCount};
}

// The part of a window's drawing the displays show, in the renderer's pixels, for a window wider or
// taller than all the displays together (one resized from outside to tens of thousands of pixels a side,
// whose every frame would otherwise clear and draw gigabytes of pixels nothing shows, and hold the end of
// the game as long); nothing for any other window, which is drawn whole.
std::optional<SDL_Rect> shownPart(SDL_Window* window, SDL_Renderer* renderer) {
    int x = 0, y = 0, w = 0, h = 0, outW = 0, outH = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0 || SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0) return std::nullopt;
    SDL_Rect all{0, 0, 0, 0}, shown{0, 0, 0, 0};
    const SDL_Rect placed{x, y, w, h};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect display, part;
        if (SDL_GetDisplayBounds(i, &display) != 0) continue;
        SDL_UnionRect(&all, &display, &all);
        if (SDL_IntersectRect(&placed, &display, &part)) SDL_UnionRect(&shown, &part, &shown);
    }
    if (SDL_RectEmpty(&all) || (w <= all.w && h <= all.h)) return std::nullopt;
    if (SDL_RectEmpty(&shown)) return SDL_Rect{0, 0, 0, 0};
    // From the screen's coordinates to the drawing's, which a high-density display makes larger: every
    // pixel the shown part touches.
    const auto down = [](int v, int from, int to) {
        return static_cast<int>(static_cast<long long>(v) * to / from);
    };
    const auto up = [](int v, int from, int to) {
        return static_cast<int>((static_cast<long long>(v) * to + from - 1) / from);
    };
    const int left = down(shown.x - x, w, outW), top = down(shown.y - y, h, outH);
    const int right = std::min(outW, up(shown.x - x + shown.w, w, outW));
    const int bottom = std::min(outH, up(shown.y - y + shown.h, h, outH));
    return SDL_Rect{left, top, right - left, bottom - top};
}
} // namespace

struct Application::Native {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr; // headless target
    // Set while the window's renderer draws with OpenGL, for direct GL drawing (OpenGL views).
    std::unique_ptr<GLContext> gl;
    bool sdlStarted = false;
    Uint64 startTicks = 0;
    std::unique_ptr<JoystickInput> joysticks;
    // Fingers by (touch device, finger) to compact touch point ids.
    std::map<std::pair<int64_t, int64_t>, int> fingers;
};

Application::Application(const WindowSettings& settings, Backend backend)
    : _settings(settings), _backend(backend), _native(std::make_unique<Native>()) {
    // Ends at once: static destructors of a program that failed mid-frame would run over half-built state.
    onFatalError = [](int code, const std::string&) {
        StandardStreams::finish();
        std::_Exit(code);
    };
}

Application::~Application() {
    close();
}

std::shared_ptr<Application> Application::start(const WindowSettings& settings, Backend backend) {
    shutdown();
    std::shared_ptr<Application> app(new Application(settings, backend));
    app->open();
    currentApp = app;
    return app;
}

Application* Application::current() {
    return currentApp.get();
}

void Application::shutdown() {
    if (!currentApp) return;
    std::shared_ptr<Application> app = std::move(currentApp);
    app->close();
}

void Application::open() {
    int w = std::max(1, _settings.width), h = std::max(1, _settings.height);
    if (_backend == Backend::Window) {
        // Before SDL's X driver starts, which hands the failed requests it does not expect on to it.
        DisplayLoss::watch();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER) != 0)
            throw std::runtime_error(std::string("Cannot start video: ") + SDL_GetError());
        _native->sdlStarted = true;
        // Beside SDL's own handlers of SIGINT and SIGTERM, which it has just set.
        HangUpSignal::watch();
        // With no display SDL falls back to drivers that draw into memory: the game would run with
        // nothing on the screen. That is a window that failed to open.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
            throw std::runtime_error(std::string("Cannot open the window: no display (video driver ") +
                                     (driver ? driver : "none") + ")");
        // A player's own controller mappings beside the executable add to SDL's database.
        if (char* base = SDL_GetBasePath()) {
            const std::string mappings = std::string(base) + PadDatabase::FILE_NAME;
            SDL_free(base);
            PadDatabase::add(mappings);
        }
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (_settings.fullscreen()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (_settings.resizable()) flags |= SDL_WINDOW_RESIZABLE;
        if (_settings.flags & WindowFlags::BORDERLESS) flags |= SDL_WINDOW_BORDERLESS;
        std::optional<WindowPlacement::Bounds> display;
        if (SDL_Rect bounds; SDL_GetDisplayBounds(0, &bounds) == 0)
            display = WindowPlacement::Bounds{bounds.x, bounds.y, bounds.w, bounds.h};
        const WindowPlacement placement = WindowPlacement::choose(_settings, display);
        _native->window =
            SDL_CreateWindow(_settings.title.c_str(),
                             placement.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : placement.x,
                             placement.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : placement.y,
                             placement.width, placement.height, flags);
        if (!_native->window)
            throw std::runtime_error(std::string("Cannot open the window: ") + SDL_GetError());
        if (_settings.flags & WindowFlags::HW_AA) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        // SDL's software renderer draws into the window's surface. On X, SDL would otherwise make that
        // surface a texture of a second, OpenGL renderer and copy every frame into it and then through
        // GL to the server (under Mesa's software GL, two more full-frame passes and a round trip each
        // frame); X's own shared-memory image is drawn into directly and sent as it is. The pixels are
        // the same: both surfaces have the window's 32-bit format without alpha. Other video drivers
        // (Wayland) may have no surface of their own and keep SDL's choice, and so does a player's
        // SDL_FRAMEBUFFER_ACCELERATION, which SDL reads before a default.
        if (std::strcmp(driver, "x11") == 0)
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        Uint32 rflags = _settings.vsync() ? SDL_RENDERER_PRESENTVSYNC : 0;
        _native->renderer = SDL_CreateRenderer(_native->window, -1, rflags | SDL_RENDERER_ACCELERATED);
        if (_native->renderer) {
            const std::string name = rendererName();
            const std::string glRenderer = GLContext::rendererText(_native->renderer);
            if (RendererChoice::softwareInstead(name, glRenderer, SDL_GetHint(SDL_HINT_RENDER_DRIVER))) {
                SDL_DestroyRenderer(_native->renderer);
                _native->renderer = SDL_CreateRenderer(_native->window, softwareRenderDriver(), rflags);
                if (_native->renderer)
                    Trace::trace("Drawing with SDL's software renderer: the window's OpenGL (" + glRenderer +
                                 ") draws on the processor, and more slowly");
            }
        }
        if (!_native->renderer) _native->renderer = SDL_CreateRenderer(_native->window, -1, rflags);
        if (!_native->renderer)
            throw std::runtime_error(std::string("Cannot draw in the window: ") + SDL_GetError());
#if defined(__SANITIZE_ADDRESS__)
        // Loaded by now if OpenGL was tried, kept or not: only the leak check at the end is the wiser.
        GLDriver::keepLoaded();
#endif
        _native->gl = GLContext::attach(_native->window, _native->renderer);
        SDL_GetRendererOutputSize(_native->renderer, &w, &h);
        _native->startTicks = SDL_GetTicks64();
        _pacer.emplace(performanceCounter());
    } else {
        _native->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!_native->surface)
            throw std::runtime_error(std::string("Cannot make the frame: ") + SDL_GetError());
        _native->renderer = SDL_CreateSoftwareRenderer(_native->surface);
        if (!_native->renderer)
            throw std::runtime_error(std::string("Cannot draw the frame: ") + SDL_GetError());
    }
    _renderer = std::make_unique<Renderer>(_native->renderer, true);
    _renderer->setSoftwareTarget(_native->surface);
    _stage = std::make_shared<Stage>(w, h, _settings.frameRate, _settings.background);
    // Set before the window is hooked up: it opened full screen already and needs no request.
    if (_settings.fullscreen()) _stage->set_displayState(StageDisplayState::FULL_SCREEN_INTERACTIVE);
    _stage->onSizeRequest = [this](int nw, int nh) { setWindowSize(nw, nh); };
    _stage->onDisplayStateRequest = [this](StageDisplayState s) { setDisplayState(s); };
    _root = std::make_shared<Sprite>();
    _stage->addChild(_root);
}

void Application::close() {
    if (!_native) return;
    if (_stage) {
        _stage->onSizeRequest = nullptr;
        _stage->onDisplayStateRequest = nullptr;
    }
    _renderer.reset();
    _native->gl.reset();
    _keptFrame.reset();
    if (_native->renderer) {
        BitmapData::releaseTexturesOf(_native->renderer);
        SDL_DestroyRenderer(_native->renderer);
        _native->renderer = nullptr;
    }
    if (_native->surface) SDL_FreeSurface(_native->surface);
    _native->surface = nullptr;
    _native->joysticks.reset();
    if (_native->window) SDL_DestroyWindow(_native->window);
    _native->window = nullptr;
    if (_native->sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER);
    _native->sdlStarted = false;
    if (_backend == Backend::Window) {
        DisplayLoss::unwatch();
        HangUpSignal::unwatch();
    }
    _closeRequested = true;
}

int Application::getTimer() const {
    if (_clock) return _clock();
    if (_backend == Backend::Headless) return static_cast<int>(_headlessMs);
    return static_cast<int>(SDL_GetTicks64() - _native->startTicks);
}

void Application::setClock(std::function<int()> clock) {
    _clock = std::move(clock);
}

void Application::setPacingClock(std::optional<FramePacer::Clock> clock) {
    _pacer.reset();
    if (clock)
        _pacer.emplace(std::move(*clock));
    else if (_backend == Backend::Window)
        _pacer.emplace(performanceCounter());
}

void Application::run() {
    if (_backend == Backend::Headless) return;
    while (!_closeRequested)
        stepFrame();
}

void Application::stepFrame() {
    if (!_native->renderer) return;
    if (_backend == Backend::Headless) {
        _headlessMs += 1000.0 / std::max(0.1, _stage->get_frameRate());
        pumpJoystickEvents();
    } else {
        pumpWindowEvents();
    }
    if (_closeRequested) return;
    pollTimers();
    Event enterFrame(Event::ENTER_FRAME);
    guarded([&] { _stage->dispatchEvent(enterFrame); });
    if (!_native->renderer) return;
    render();
    // Paced to the stage's frame rate: vertical sync alone would ignore a lowered rate.
    if (_pacer) _pacer->framePresented(_stage->get_frameRate());
}

void Application::render() {
    // A resize (or full screen) makes SDL drop the window's surface: the software renderer forgets it
    // on the size event and fetches a new one when it next draws, as this does, so both draw into the
    // same one. Cheap while it stays valid.
    if (_native->window && _renderer->softwareRenderer()) {
        // SDL sizes a window's surface in an int of bytes: a window of more (30,000 pixels a side) has
        // none, and every draw and present would ask for it anew, each ask refused.
        int w = 0, h = 0;
        SDL_GetWindowSize(_native->window, &w, &h);
        if (static_cast<long long>(w) * h * 4 > INT_MAX) {
            static bool said = false;
            if (!said)
                Trace::trace("The window of " + std::to_string(w) + " x " + std::to_string(h) +
                             " pixels is too large for SDL to draw into: nothing is drawn while it stays so");
            said = true;
            return;
        }
        _renderer->setSoftwareTarget(SDL_GetWindowSurface(_native->window));
    }
    const std::optional<SDL_Rect> shown =
        _native->window ? shownPart(_native->window, _native->renderer) : std::nullopt;
    SDL_RenderSetClipRect(_native->renderer, shown ? &*shown : nullptr);
    _renderer->beginFrame(_stage->color, shown ? &*shown : nullptr);
    _renderer->renderContent(*_stage, Matrix(), ColorTransform());
    _renderer->endFrame();
    if (_native->gl) _native->gl->finishFrame();
    if (_keepFrames && _native->window) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_native->renderer, &w, &h);
        if (!_keptFrame || _keptFrame->width != w || _keptFrame->height != h)
            _keptFrame = std::make_shared<BitmapData>(w, h, true, 0);
        SDL_RenderReadPixels(_native->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                             _keptFrame->mutablePixels(), w * 4);
    }
    const SdlDrawingCall drawing;
    SDL_RenderPresent(_native->renderer);
}

void Application::guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        if (uncaughtErrorHandler && uncaughtErrorHandler(error)) return;
        std::string text = Guard::describe(error);
        std::cerr << text;
        std::cerr.flush();
        _closeRequested = true;
        if (onFatalError) onFatalError(Guard::CALLBACK_FAILURE, text);
    }
}

void Application::dispatchOnStage(Event& event) {
    guarded([&] { _stage->dispatchEvent(event); });
}

void Application::injectKey(bool down, int keyCode, int charCode) {
    if (charCode < 0) charCode = charCodeForKeyCode(keyCode);
    KeyboardEvent e(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, keyCode, charCode);
    dispatchOnStage(e);
}

void Application::injectMouseMove(double x, double y) {
    _stage->mouseStageX = x;
    _stage->mouseStageY = y;
    MouseEvent e(MouseEvent::MOUSE_MOVE, x, y);
    guarded([&] { _stage->dispatchPointerEvent(e); });
}

void Application::injectMouseButton(bool down, int button, double x, double y) {
    _stage->mouseStageX = x;
    _stage->mouseStageY = y;
    static const std::string* types[3][2] = {{&MouseEvent::MOUSE_UP, &MouseEvent::MOUSE_DOWN},
                                             {&MouseEvent::MIDDLE_MOUSE_UP, &MouseEvent::MIDDLE_MOUSE_DOWN},
                                             {&MouseEvent::RIGHT_MOUSE_UP, &MouseEvent::RIGHT_MOUSE_DOWN}};
    MouseEvent e(*types[std::clamp(button, 0, 2)][down ? 1 : 0], x, y);
    e.buttonDown = down;
    guarded([&] { _stage->dispatchPointerEvent(e); });
}

void Application::injectMouseWheel(int delta) {
    MouseEvent e(MouseEvent::MOUSE_WHEEL, _stage->mouseStageX, _stage->mouseStageY, delta);
    guarded([&] { _stage->dispatchPointerEvent(e); });
}

void Application::injectMouseLeave() {
    MouseEvent e(MouseEvent::MOUSE_LEAVE, _stage->mouseStageX, _stage->mouseStageY);
    dispatchOnStage(e);
}

void Application::injectTouch(const std::string& type, int touchPointID, double x, double y) {
    TouchEvent e(type, touchPointID, x, y);
    dispatchOnStage(e);
}

void Application::injectFocus(bool gained) {
    FocusEvent e(gained ? FocusEvent::FOCUS_IN : FocusEvent::FOCUS_OUT);
    dispatchOnStage(e);
}

void Application::injectJoystickButton(bool down, int device, int id) {
    JoystickEvent e(down ? JoystickEvent::BUTTON_DOWN : JoystickEvent::BUTTON_UP, device, id);
    dispatchOnStage(e);
}

void Application::injectJoystickAxis(int device, const std::vector<double>& axis) {
    JoystickEvent e(JoystickEvent::AXIS_MOVE, device);
    e.axis = axis;
    dispatchOnStage(e);
}

void Application::injectJoystickHat(int device, int x, int y) {
    JoystickEvent e(JoystickEvent::HAT_MOVE, device, 0, x, y);
    dispatchOnStage(e);
}

void Application::injectJoystickBall(int device, int ball, double dx, double dy) {
    JoystickEvent e(JoystickEvent::BALL_MOVE, device, ball, dx, dy);
    dispatchOnStage(e);
}

void Application::injectJoystickDevice(bool added, int device, double modelCode) {
    JoystickEvent e(added ? JoystickEvent::DEVICE_ADDED : JoystickEvent::DEVICE_REMOVED, device, 0,
                    added ? modelCode : 0.0);
    dispatchOnStage(e);
}

int Application::gameControllerCount() const {
    if (!_native) return 0;
    return JoystickInput::connectedCount();
}

void Application::injectResize(int width, int height) {
    if (_backend == Backend::Headless) setWindowSize(width, height);
    guarded([&] { _stage->applyWindowSize(width, height); });
}

void Application::setWindowSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (_native->window) {
        SDL_SetWindowSize(_native->window, width, height);
        return;
    }
    if (!_native->surface) return;
    // A new surface needs a new software renderer, and textures belong to the old one.
    BitmapData::releaseTexturesOf(_native->renderer);
    _renderer.reset();
    SDL_DestroyRenderer(_native->renderer);
    SDL_FreeSurface(_native->surface);
    _native->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    _native->renderer = _native->surface ? SDL_CreateSoftwareRenderer(_native->surface) : nullptr;
    if (_native->renderer) {
        _renderer = std::make_unique<Renderer>(_native->renderer, true);
        _renderer->setSoftwareTarget(_native->surface);
    }
}

void Application::setDisplayState(StageDisplayState state) {
    if (!_native->window) return;
    SDL_SetWindowFullscreen(_native->window,
                            state == StageDisplayState::NORMAL ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

double Application::windowToStageX(double x) const {
    int ww = 0, wh = 0;
    if (_native->window) SDL_GetWindowSize(_native->window, &ww, &wh);
    return ww > 0 ? x * _stage->get_stageWidth() / ww : x;
}

double Application::windowToStageY(double y) const {
    int ww = 0, wh = 0;
    if (_native->window) SDL_GetWindowSize(_native->window, &ww, &wh);
    return wh > 0 ? y * _stage->get_stageHeight() / wh : y;
}

void Application::pumpWindowEvents() {
    // A hang-up closes as SDL's quit event does, the end of the program writing what it must.
    if (HangUpSignal::received()) _closeRequested = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            _closeRequested = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys repeat their down events; the engine counts a press once.
            if (ev.key.repeat != 0) break;
            int code = keyCodeFromSdl(ev.key.keysym.sym);
            if (code != 0) injectKey(ev.type == SDL_KEYDOWN, code, charCodeFromSdl(ev.key.keysym.sym));
            break;
        }
        // Mouse events that SDL makes up from touches are skipped: the touches arrive as themselves.
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            injectMouseMove(windowToStageX(ev.motion.x), windowToStageY(ev.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            // Buttons beyond the three the stage knows (side buttons) are not the left one.
            if (ev.button.button != SDL_BUTTON_LEFT && ev.button.button != SDL_BUTTON_MIDDLE &&
                ev.button.button != SDL_BUTTON_RIGHT)
                break;
            int button = ev.button.button == SDL_BUTTON_MIDDLE  ? 1
                         : ev.button.button == SDL_BUTTON_RIGHT ? 2
                                                                : 0;
            injectMouseButton(ev.type == SDL_MOUSEBUTTONDOWN, button, windowToStageX(ev.button.x),
                              windowToStageY(ev.button.y));
            break;
        }
        case SDL_MOUSEWHEEL:
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
            injectMouseWheel(ev.wheel.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto key = std::make_pair(static_cast<int64_t>(ev.tfinger.touchId),
                                      static_cast<int64_t>(ev.tfinger.fingerId));
            auto it = _native->fingers.find(key);
            int id = -1;
            if (it != _native->fingers.end()) {
                id = it->second;
            } else if (ev.type == SDL_FINGERDOWN) {
                id = 0;
                for (bool taken = true; taken;) {
                    taken = false;
                    for (const auto& entry : _native->fingers)
                        if (entry.second == id) taken = true;
                    if (taken) ++id;
                }
                _native->fingers[key] = id;
            }
            if (id < 0) break;
            double x = ev.tfinger.x * _stage->get_stageWidth();
            double y = ev.tfinger.y * _stage->get_stageHeight();
            if (ev.type == SDL_FINGERUP) _native->fingers.erase(key);
            injectTouch(ev.type == SDL_FINGERDOWN ? TouchEvent::TOUCH_BEGIN
                        : ev.type == SDL_FINGERUP ? TouchEvent::TOUCH_END
                                                  : TouchEvent::TOUCH_MOVE,
                        id, x, y);
            break;
        }
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                injectFocus(true);
            else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                injectFocus(false);
            else if (ev.window.event == SDL_WINDOWEVENT_LEAVE)
                injectMouseLeave();
            else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int w = ev.window.data1, h = ev.window.data2;
                SDL_GetRendererOutputSize(_native->renderer, &w, &h);
                injectResize(w, h);
            }
            break;
        default:
            if (!_native->joysticks) _native->joysticks = std::make_unique<JoystickInput>(*this);
            _native->joysticks->handle(ev);
            break;
        }
    }
}

void Application::pumpJoystickEvents() {
    // The headless backend reads pads only when a test has started SDL's joystick support (virtual
    // joysticks); nothing else is waiting in SDL's queue there.
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return;
    SDL_PumpEvents();
    if (!_native->joysticks) _native->joysticks = std::make_unique<JoystickInput>(*this);
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0)
        _native->joysticks->handle(ev);
}

void Application::registerTimer(const std::shared_ptr<Timer>& timer) {
    for (auto& t : _timers)
        if (t.lock() == timer) return;
    _timers.push_back(timer);
}

void Application::addPoller(std::function<void()> poll) {
    _pollers.push_back(std::move(poll));
}

void Application::pollTimers() {
    int now = getTimer();
    for (size_t i = 0; i < _timers.size(); ++i) {
        if (auto t = _timers[i].lock()) guarded([&] { t->poll(now); });
    }
    std::erase_if(_timers, [](const std::weak_ptr<Timer>& t) {
        auto p = t.lock();
        return !p || !p->get_running();
    });
    for (size_t i = 0; i < _pollers.size(); ++i)
        guarded([&] { _pollers[i](); });
    // Sound events (a channel's "soundComplete") reach their listeners here, on the main thread.
    guarded([] { AudioMixer::instance().pumpEvents(); });
    // So do the lines of work done on other threads (a sound decoded as it plays).
    guarded([] { Trace::deliverDeferred(); });
}

void Application::keepFrames(bool keep) {
    _keepFrames = keep;
    if (!keep) _keptFrame.reset();
}

std::shared_ptr<BitmapData> Application::readFrame() const {
    if (_keptFrame) return _keptFrame->clone();
    if (!_native->surface) return nullptr;
    SDL_Surface* s = _native->surface;
    auto frame = std::make_shared<BitmapData>(s->w, s->h, true, 0);
    uint32_t* out = frame->mutablePixels();
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        std::copy(row, row + s->w, out + static_cast<size_t>(y) * s->w);
    }
    return frame;
}

bool Application::saveFrame(const std::string& path) const {
    auto frame = readFrame();
    return frame && frame->savePNG(path);
}

void Application::prepareTexture(BitmapData& bitmap) {
    if (_renderer) _renderer->prepareTexture(bitmap);
}

std::string Application::rendererName() const {
    SDL_RendererInfo info;
    if (_native->renderer && SDL_GetRendererInfo(_native->renderer, &info) == 0 && info.name)
        return info.name;
    return "none";
}

int Application::maxTextureSize() const {
    SDL_RendererInfo info;
    if (_native->renderer && SDL_GetRendererInfo(_native->renderer, &info) == 0 && info.max_texture_width > 0)
        return std::min(info.max_texture_width, info.max_texture_height);
    return 4096;
}

} // namespace platform
