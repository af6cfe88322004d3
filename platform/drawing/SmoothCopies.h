#pragma once
// Internal to the platform: includes SDL.
#include "platform/drawing/SmoothStretch.h"
#include <SDL.h>
#include <cstdint>
#include <vector>

namespace platform {

// What a texture holds: its unpremultiplied ARGB8888 pixels, `width` to a row (none: not known).
struct TexturePixels {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
};

// Smooth pictures on SDL's software renderer, which has no premultiplied blending: SDL stretches each
// upright rectangle it copies at another size with SDL_SoftStretchLinear, on unpremultiplied pixels, so the
// colour of clear pixels bleeds into the edges of what they surround. Here the triangles go to SDL as they
// are, except those rectangles: each is stretched in premultiplied form (SmoothStretch), as much of it as
// the clip lets show, and copied unscaled in its place with the texture's blend and the rectangle's colour.
// (Triangles SDL draws otherwise sample the nearest pixel, smooth or not, and blend no clear pixel's
// colour.) A rectangle that lands more than 65535 pixels across or down is more than SDL stretches: SDL
// makes a blank picture of the whole landing, fails to stretch into it and copies the blank picture; here
// only the part the clip lets show is made blank and copied, so that a thin picture stretched far past the
// target (a strip in a square box) costs what is on screen, not gigabytes, for the same pixels.
class SmoothCopies {
public:
    SmoothCopies() = default;
    ~SmoothCopies() { release(); }
    SmoothCopies(const SmoothCopies&) = delete;
    SmoothCopies& operator=(const SmoothCopies&) = delete;

    // Draws as SDL_RenderGeometry does with `texture`, whose scale mode is smooth and whose blend mode is
    // set, on SDL's software renderer, apart from the stretched rectangles. Without its pixels the call
    // is SDL's alone. `screenFormat` is the pixel format of the surface the renderer draws on when no
    // texture is its target (unknown: nothing is assumed of it).
    void draw(SDL_Renderer* renderer, SDL_Texture* texture, const TexturePixels& pixels,
              const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
              Uint32 screenFormat = SDL_PIXELFORMAT_UNKNOWN);
    // Whether SDL, given these corners of one of its rectangles (its top left `a` and bottom right `b`) and
    // a picture of `width` by `height`, would copy it at another size: then the source rectangle cut to the
    // picture, where it lands (in the viewport, before any clip), whether it is mirrored and whether it is
    // beyond SDL's stretch (a side past 65535, which copies a blank picture instead).
    struct Stretched {
        SDL_Rect from;
        SDL_Rect to;
        bool mirrorX, mirrorY;
        bool blank;
    };
    static bool stretchedBySdl(const SDL_Vertex& a, const SDL_Vertex& b, int width, int height,
                               const SDL_Rect& viewport, Stretched& out);
    // Frees the scratch texture, made through a renderer about to change or go, and the room kept.
    void release();

private:
    // Hands the corners [first, end) of the call (through `indices` when there are any) to SDL in one call.
    static void drawRun(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                        int vertexCount, const int* indices, int first, int end);

    SmoothStretch _stretch;
    std::vector<uint32_t> _window;
    SDL_Texture* _scratch = nullptr;
    SDL_Renderer* _scratchRenderer = nullptr;
    int _scratchWidth = 0, _scratchHeight = 0;
};

} // namespace platform
