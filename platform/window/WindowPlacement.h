#pragma once
#include <optional>

#include "platform/window/WindowSettings.h"

namespace platform {

// Where a window opens and at what size.
struct WindowPlacement {
    // A display's area in the desktop's coordinates.
    struct Bounds {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Centred on the display by the system (x and y are then unused).
    bool centred = false;

    // A full-screen window covers `display` from the start: where nothing acts on the request to go
    // full screen (an X session without a window manager), a window of the settings' size would hang
    // off the screen's edges. Any other window, or one whose display is unknown, opens centred at the
    // settings' size.
    static WindowPlacement choose(const WindowSettings& settings, const std::optional<Bounds>& display);
};

} // namespace platform
