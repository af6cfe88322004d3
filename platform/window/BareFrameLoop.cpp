/*
 * Times nothing itself: it repeats a clear, the rectangle fills and a present on a software
 * renderer that draws straight into an in-memory surface. Rectangles gathered by addRect stay for
 * later runs, and one colour serves them all. If the surface or its renderer could not be created,
 * run returns without drawing.
 */
#include "platform/window/BareFrameLoop.h"

#include <SDL.h>

#include <vector>

namespace platform {

struct BareFrameLoop::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Rect> rects;
    std::uint32_t rectColor = 0;
};

BareFrameLoop::BareFrameLoop(int width, int height) : _impl(new Impl) {
    _impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_impl->surface) _impl->renderer = SDL_CreateSoftwareRenderer(_impl->surface);
}

BareFrameLoop::~BareFrameLoop() {
    // The renderer draws into the surface, so it goes first.
    if (_impl->renderer) SDL_DestroyRenderer(_impl->renderer);
    if (_impl->surface) SDL_FreeSurface(_impl->surface);
    delete _impl;
}

void BareFrameLoop::addRect(int x, int y, int w, int h, std::uint32_t rgb) {
    _impl->rects.push_back(SDL_Rect{x, y, w, h});
    // The latest call's colour replaces the earlier one for every rectangle.
    _impl->rectColor = rgb;
}

void BareFrameLoop::run(int frames, std::uint32_t rgb) {
    if (!_impl->renderer) return;
    const std::uint32_t fill = _impl->rectColor;
    for (int i = 0; i < frames; ++i) {
        // The colour is packed as 0xRRGGBB: 0x292A28 gives red 0x29, green 0x2A and blue 0x28.
        SDL_SetRenderDrawColor(_impl->renderer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF);
        SDL_RenderClear(_impl->renderer);
        if (!_impl->rects.empty()) {
            SDL_SetRenderDrawBlendMode(_impl->renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_impl->renderer, (fill >> 16) & 0xFF, (fill >> 8) & 0xFF, fill & 0xFF,
                                   0xFF);
            for (const SDL_Rect& rect : _impl->rects)
                SDL_RenderFillRect(_impl->renderer, &rect);
        }
        SDL_RenderPresent(_impl->renderer);
    }
}

} // namespace platform
