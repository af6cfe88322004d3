#pragma once

namespace platform {

// The window's X display going away under the running program: the X server stopped (a logout, a
// remote session dropped) or the window destroyed from outside. Xlib's own handlers write a report of
// several lines and call exit(), which would tear the engine down under the frame that was drawing.
// Watched, either ends the process through ProcessExit::endNow: the last save where it is safe, one
// line on the standard error stream, EXIT_CODE.
class DisplayLoss {
public:
    DisplayLoss() = delete;

    static constexpr int EXIT_CODE = 1;
    // The line begins so; the rest says what Xlib reported.
    static constexpr const char* LINE = "The display connection was lost, so the game ends: ";

    // Before SDL starts its video driver, whose own handler of failed requests then hands on to this
    // one. Does nothing where there is no X display to lose, or no Xlib to load.
    static void watch();
    // After SDL's video driver has stopped: Xlib's handlers as they were before `watch`.
    static void unwatch();
};

} // namespace platform
