/*
 * Picks the opening rectangle: the display's own origin and size for full screen, so a display
 * starting at x 1920 gets its window there, otherwise the settings' size.
 */
#include "platform/window/WindowPlacement.h"

#include <algorithm>

namespace platform {

WindowPlacement WindowPlacement::choose(const WindowSettings& settings,
                                        const std::optional<Bounds>& display) {
    WindowPlacement placement;
    if (settings.fullscreen() && display && display->width > 0 && display->height > 0) {
        placement.x = display->x;
        placement.y = display->y;
        placement.width = display->width;
        placement.height = display->height;
        return placement;
    }
    // A width of 0 or below becomes 1.
    placement.width = std::max(1, settings.width);
    placement.height = std::max(1, settings.height);
    placement.centred = true;
    return placement;
}

} // namespace platform
