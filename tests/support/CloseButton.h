#pragma once
// Included only by the window tests built with Xlib (QV_HAVE_X11), each compiled as a unit of its own:
// Xlib's macros (None, Status, Bool) would meet other sources' names.
#ifdef QV_HAVE_X11
#include <X11/Xlib.h>

namespace qvtest {

// A window that went away between finding it and writing to it is no reason to end the test program.
inline int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// What a window manager sends when the window's close button is pressed.
inline bool pressCloseButton(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XSetErrorHandler(ignoreXErrors);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return sent != 0;
}

} // namespace qvtest
#endif
