#pragma once
#include "platform/window/Application.h"
#include "platform/window/Backend.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The application's entry to the platform.
class Lib {
public:
    static void setPackage(const std::string& company, const std::string& file, const std::string& packageId,
                           const std::string& version);
    static const std::string& company();
    static const std::string& file();
    static const std::string& packageId();
    static const std::string& version();

    // Chooses the backend of the next create (the game keeps the window).
    static void setBackend(Backend backend);
    // Opens the window, runs `onLoaded` inside the guard once the stage exists, then runs the event loop
    // until the window closes. With the headless backend it returns right after `onLoaded`, leaving the
    // application running for the caller to step.
    static void create(const std::function<void()>& onLoaded, int width, int height, double frameRate,
                       uint32_t color, uint32_t flags, const std::string& title);
    // The root clip; null before create.
    static std::shared_ptr<Sprite> current();
    static std::shared_ptr<Stage> stage();
    // Milliseconds since the platform started.
    static int getTimer();
    // Opens a web address with the desktop's own handler (its browser); the target window has no meaning
    // there. Only "http://" and "https://" addresses without blanks or control characters are handed on,
    // so nothing in an address can name a program, a local file or an option of the handler; anything
    // else is refused with a line on standard output. Returns whether the address was handed over.
    static bool getURL(const std::string& url, const std::string& target = "");
    // Takes the place of the desktop's handler (tests); null restores it.
    using URLOpener = std::function<bool(const std::string& url, const std::string& target)>;
    static void setURLOpener(URLOpener opener);
    // Ends the event loop after the current frame.
    static void close();
};

} // namespace platform
