#pragma once
#include <string>
#include <vector>

namespace platform {

// The system's OpenGL driver, as the window's GL library loaded it. Mesa's DRI driver keeps blocks of
// its own start-up reachable only from its own data, and the GL library unloads the driver when SDL
// closes the display at the program's end: the address sanitizer's leak check, which comes after, then
// finds those blocks referenced from nowhere and reports them as the program's leaks, allocated from
// code that is no longer mapped, which no suppression can name (a 128-byte block at every end of a
// window that tried OpenGL, under Mesa 22's software driver). Through EGL (SDL's way under Wayland, or
// with SDL_VIDEO_X11_FORCE_EGL), the vendor's EGL library is let go the same way, with 1,608 bytes of
// its own.
class GLDriver {
public:
    GLDriver() = delete;

    // Keeps each DRI driver and EGL vendor library loaded now mapped until the process ends, as a program
    // that never closes its display keeps them.
    static void keepLoaded();
    // The files of the DRI drivers (names ending in "_dri.so") and EGL vendor libraries (named
    // "libEGL_<vendor>.so...") loaded now.
    static std::vector<std::string> loaded();
};

} // namespace platform
