#pragma once
#include <string>

namespace qvtest {

// The game's window on an X display, found and typed into through xdotool as a person would: on the
// display DISPLAY names, or on `display` (":N") where one is given.
class GameWindow {
public:
    GameWindow() = delete;

    // Whether a window can be shown and reached here: an X display named by DISPLAY, not SDL's dummy
    // driver, and xdotool to type into it.
    static bool usable();

    // The window as shown, the last one of the game's title (going full screen, or drawing with another
    // renderer, may replace the first); 0 when there is none yet.
    static unsigned long find(const std::string& display = "");
    // The window once it is there, with the pointer over it so that keys reach it (no window manager
    // gives the focus under Xvfb); 0 when none came within three minutes.
    static unsigned long waitFor(const std::string& display = "");
    // Each key of the blank-separated names held for a moment, as a person presses it: a press and a
    // release that both fall between two frames of a slow (sanitized) build would not be seen.
    static void press(const std::string& names, const std::string& display = "");
    // An xdotool command line on that display.
    static std::string xdotool(const std::string& arguments, const std::string& display = "");
};

} // namespace qvtest
