#include "platform/drawing/accelerators/SoftwareClear.h"
#include <algorithm>

namespace platform {

bool SoftwareClear::clear(AcceleratorHost& host, uint32_t rgb) {
    // SDL's clear ignores the clip and viewport and maps the colour to the surface's format; so does this.
    SDL_Renderer* renderer = host.sdl();
    SDL_Surface* target = host.softwareTarget();
    if (target == nullptr || target->format->BytesPerPixel != 4 || !host.softwareRenderer() ||
        SDL_GetRenderTarget(renderer) != nullptr || SDL_MUSTLOCK(target))
        return false;
    SDL_RenderFlush(renderer);
    const Uint32 pixel = SDL_MapRGBA(target->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF);
    auto* row = static_cast<Uint8*>(target->pixels);
    for (int y = 0; y < target->h; ++y, row += target->pitch)
        std::fill_n(reinterpret_cast<Uint32*>(row), target->w, pixel);
    return true;
}

} // namespace platform
