/*
 * Finds the game's window and types into it by building xdotool command lines and running them
 * through the shell. The display is passed along with each call and no state is kept, so a
 * window's number is looked up afresh every time. Keys go to whatever holds the display's keyboard
 * input, which is why the wait for the window also moves the pointer over it.
 */
#include "tests/support/GameWindow.h"

#include "tests/support/CommandRun.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace qvtest {

namespace {

void waitMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

bool GameWindow::usable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && std::string(driver) == "dummy") return false;
    return std::getenv("DISPLAY") != nullptr && std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

std::string GameWindow::xdotool(const std::string& arguments, const std::string& display) {
    // With ":5" and "keyup x" this gives "DISPLAY=:5 xdotool keyup x"; an empty display adds no
    // prefix and the command inherits this program's own.
    return (display.empty() ? std::string() : "DISPLAY=" + display + " ") + "xdotool " + arguments;
}

unsigned long GameWindow::find(const std::string& display) {
    const std::string id =
        runCommand(xdotool("search --onlyvisible --name '^Quillvantage$' 2>/dev/null | tail -n 1", display))
            .output;
    // No match prints nothing, which stoul would throw on; the newline after a number merely ends
    // its parsing.
    return id.empty() ? 0 : std::stoul(id);
}

unsigned long GameWindow::waitFor(const std::string& display) {
    // A sanitized build starting on a busy machine can take a while.
    for (int attempt = 0; attempt < 1800; ++attempt) {
        if (const unsigned long window = find(display)) {
            std::system(
                xdotool("mousemove --window " + std::to_string(window) + " 200 200", display).c_str());
            return window;
        }
        waitMs(100);
    }
    return 0;
}

void GameWindow::press(const std::string& names, const std::string& display) {
    std::stringstream list(names);
    std::string name;
    while (list >> name) {
        std::system(xdotool("keydown " + name, display).c_str());
        waitMs(150);
        std::system(xdotool("keyup " + name, display).c_str());
        waitMs(150);
    }
}

} // namespace qvtest
