/*
 * Draws cleared frames with SDL's software renderer into a surface in memory, so no window is
 * needed; if either cannot be created, run() does nothing.
 */
#include "platform/BareFrameLoop.h"

#include <SDL.h>

namespace platform {

struct BareFrameLoop::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

BareFrameLoop::BareFrameLoop(int width, int height) : _impl(new Impl) {
    _impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_impl->surface) _impl->renderer = SDL_CreateSoftwareRenderer(_impl->surface);
}

BareFrameLoop::~BareFrameLoop() {
    // The renderer draws into the surface, so it must go first.
    if (_impl->renderer) SDL_DestroyRenderer(_impl->renderer);
    if (_impl->surface) SDL_FreeSurface(_impl->surface);
    delete _impl;
}

void BareFrameLoop::run(int frames, std::uint32_t rgb) {
    if (!_impl->renderer) return;
    for (int i = 0; i < frames; ++i) {
        // Splits 0xRRGGBB into its channels: 0x292A28 gives 0x29, 0x2A and 0x28.
        SDL_SetRenderDrawColor(_impl->renderer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF);
        SDL_RenderClear(_impl->renderer);
        SDL_RenderPresent(_impl->renderer);
    }
}

} // namespace platform
