#pragma once
#include "platform/Application.h"
#include "platform/Backend.h"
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
    // Never opens anything: the request is only logged.
    static void getURL(const std::string& url, const std::string& target = "");
    // Ends the event loop after the current frame.
    static void close();
};

} // namespace platform
