#pragma once
#include "platform/drawing/BitmapData.h"
#include "platform/window/Application.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qvtest {

// Boots the platform on its headless backend for one test: fixed-step clock, injected input, frames read
// back as pixels. An error escaping a platform callback is recorded here instead of ending the process.
class HeadlessPlatform {
public:
    struct Options {
        int width = 320;
        int height = 240;
        double frameRate = 60.0;
        uint32_t background = 0;
        uint32_t flags = 0;
        // What a tool driving a real window finds it by.
        std::string title = "test";
        // Run inside the platform's guard once it has started, as the program's window-loaded step is.
        std::function<void()> onLoaded;
        // False keeps the program's own policy for an escaped error: the process ends.
        bool recordFatalErrors = true;
        // The few tests that compare the two backends start the window one instead (needs a display).
        platform::Backend backend = platform::Backend::Headless;
    };

    explicit HeadlessPlatform(int width = 320, int height = 240, double frameRate = 60.0,
                              uint32_t background = 0);
    explicit HeadlessPlatform(const Options& options);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    platform::Application& app() { return *_app; }
    const std::shared_ptr<platform::Stage>& stage() const { return _app->stage(); }
    const std::shared_ptr<platform::Sprite>& root() const { return _app->root(); }

    void step(int frames = 1);
    // Replaces the fixed-step clock (milliseconds).
    void setClock(std::function<int()> clock) { _app->setClock(std::move(clock)); }

    // Without a character code the key carries the one a real window sends with it.
    void key(bool down, int keyCode, int charCode = -1) { _app->injectKey(down, keyCode, charCode); }
    void tapKey(int keyCode) {
        key(true, keyCode);
        key(false, keyCode);
    }
    void mouseMove(double x, double y) { _app->injectMouseMove(x, y); }
    void mouseButton(bool down, int button, double x, double y) {
        _app->injectMouseButton(down, button, x, y);
    }
    void mouseWheel(int delta) { _app->injectMouseWheel(delta); }
    // type: "touchBegin", "touchMove" or "touchEnd".
    void touch(const std::string& type, int touchPointID, double x, double y) {
        _app->injectTouch(type, touchPointID, x, y);
    }
    void gamepadHat(int device, int x, int y) { _app->injectJoystickHat(device, x, y); }
    void focus(bool gained) { _app->injectFocus(gained); }
    void gamepadAdded(int device, double modelCode = 0.0) {
        _app->injectJoystickDevice(true, device, modelCode);
    }
    void gamepadRemoved(int device) { _app->injectJoystickDevice(false, device); }
    void gamepadButton(bool down, int device, int id) { _app->injectJoystickButton(down, device, id); }
    void gamepadAxes(int device, const std::vector<double>& axes) { _app->injectJoystickAxis(device, axes); }

    // The last drawn frame.
    std::shared_ptr<platform::BitmapData> frame() const { return _app->readFrame(); }
    uint32_t pixel(int x, int y) const;
    bool savePNG(const std::string& path) const { return _app->saveFrame(path); }

    // Set when an error escaped a platform callback: the exit code the process would have ended with.
    int fatalCode = 0;
    std::string fatalText;

private:
    std::shared_ptr<platform::Application> _app;
};

} // namespace qvtest
