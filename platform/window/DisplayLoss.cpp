#include "platform/window/DisplayLoss.h"

#include "platform/process/ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <dlfcn.h>

// Last, and compiled in a unit of its own: Xlib's macros (None, Status, Bool, ...) reach nothing else.
#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define QV_DISPLAY_LOSS_XLIB 1
#endif

namespace platform {

#ifdef QV_DISPLAY_LOSS_XLIB
namespace {

// Xlib as SDL loads it, at run time: the program links no X library of its own.
struct Xlib {
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XSetIOErrorHandler) setIOErrorHandler = nullptr;
    decltype(&XGetErrorText) getErrorText = nullptr;
    decltype(&XDisplayString) displayString = nullptr;
    XErrorHandler formerErrorHandler = nullptr;
    XIOErrorHandler formerIOErrorHandler = nullptr;
    bool watching = false;
};

Xlib& xlib() {
    // Never destroyed: Xlib may report while statics go.
    static auto* loaded = new Xlib;
    return *loaded;
}

[[noreturn]] void displayLost(const std::string& cause) {
    ProcessExit::endNow(DisplayLoss::EXIT_CODE, DisplayLoss::LINE + cause);
}

// A failed request that nothing expected (SDL and Mesa set handlers of their own around the requests
// that may fail): the window or what it draws into is gone, and Xlib's own handler would end the
// program here too.
int onFailedRequest(Display* display, XErrorEvent* event) {
    // Looked up, not asked of the server: nothing may be sent from inside this handler.
    char text[256] = "";
    xlib().getErrorText(display, event->error_code, text, sizeof text);
    char resource[32] = "";
    std::snprintf(resource, sizeof resource, "0x%lx", event->resourceid);
    displayLost(std::string("X error ") + text + " on resource " + resource);
}

// Xlib ends the program when this returns: it never does.
int onBrokenConnection(Display* display) {
    const char* name = display != nullptr ? xlib().displayString(display) : nullptr;
    displayLost(std::string("X connection to ") + (name != nullptr ? name : "the display") + " broken");
}

template <typename F> bool symbol(void* library, const char* name, F& into) {
    into = reinterpret_cast<F>(dlsym(library, name));
    return into != nullptr;
}

} // namespace

void DisplayLoss::watch() {
    Xlib& x = xlib();
    if (x.watching || std::getenv("DISPLAY") == nullptr) return;
    // The very library SDL's X11 driver opens by this name; kept loaded, since its handlers point here.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    if (!symbol(library, "XSetErrorHandler", x.setErrorHandler) ||
        !symbol(library, "XSetIOErrorHandler", x.setIOErrorHandler) ||
        !symbol(library, "XGetErrorText", x.getErrorText) ||
        !symbol(library, "XDisplayString", x.displayString))
        return;
    x.formerErrorHandler = x.setErrorHandler(&onFailedRequest);
    x.formerIOErrorHandler = x.setIOErrorHandler(&onBrokenConnection);
    x.watching = true;
}

void DisplayLoss::unwatch() {
    Xlib& x = xlib();
    if (!x.watching) return;
    x.watching = false;
    // Put back only what is still this watch's: a handler set since (a test's own) stays.
    if (const XErrorHandler current = x.setErrorHandler(x.formerErrorHandler); current != &onFailedRequest)
        x.setErrorHandler(current);
    if (const XIOErrorHandler current = x.setIOErrorHandler(x.formerIOErrorHandler);
        current != &onBrokenConnection)
        x.setIOErrorHandler(current);
}

#else

void DisplayLoss::watch() {}
void DisplayLoss::unwatch() {}

#endif

} // namespace platform
