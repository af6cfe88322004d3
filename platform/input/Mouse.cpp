#include "platform/input/Mouse.h"

#include <SDL.h>

namespace platform {

namespace {
bool shown = true;

void apply() {
    // Without a video subsystem (headless) there is no cursor to change; the request is still kept.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}
} // namespace

void Mouse::show() {
    shown = true;
    apply();
}

void Mouse::hide() {
    shown = false;
    apply();
}

bool Mouse::isShown() {
    return shown;
}

} // namespace platform
