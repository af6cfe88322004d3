#pragma once
// Internal to the platform: includes SDL.
#include "platform/drawing/SmoothCopies.h"
#include <SDL.h>
#include <cstdint>
#include <span>

namespace platform {

class Accelerator;
class BitmapData;

// What an accelerator may read of the renderer it serves, and ask of it.
class AcceleratorHost {
public:
    virtual SDL_Renderer* sdl() const = 0;
    // The surface SDL's software renderer draws into (ARGB8888, or a window's XRGB8888), when known.
    virtual SDL_Surface* softwareTarget() const = 0;
    virtual bool softwareRenderer() = 0;
    // The renderer's accelerators, in the order it asks them (one left out declines everything): the
    // smooth stretches an accelerator makes of its own ask them first, as the renderer's do.
    virtual std::span<Accelerator* const> accelerators() const = 0;
    // Whether textures live in the bitmaps across frames (the application's renderer), so that a texture
    // drawn from a bitmap holds its pixels.
    virtual bool texturesKeptInBitmaps() const = 0;
    // The texture a bitmap is drawn from, brought up to date with its pixels (none: it draws nothing).
    virtual SDL_Texture* textureOf(BitmapData& bitmap) = 0;
    // The 1 by 1 white texture that blended plain colours are drawn through, made on first use (none: it
    // could not be made).
    virtual SDL_Texture* whiteTexture() = 0;
    // Whether the target is a transparent bitmap's own pixels, kept premultiplied while drawn into.
    virtual bool drawingIntoUnpremultiplied() const = 0;
    // Whether drawing is cut to the polygon of a turned scroll rectangle.
    virtual bool cutToPolygon() const = 0;
    // Whether the frame's clear is still held back, and its colour (0xRRGGBB).
    virtual bool clearHeld() const = 0;
    virtual uint32_t clearColor() const = 0;
    // The held clear, and whatever is held back beneath it, reaches the target now.
    virtual void landClear() = 0;
    // A layer that stands for the clear (and draws after it) was copied over the whole target.
    virtual void clearDrawnByLayer() = 0;
    // Whatever the accelerators hold back within a drawing reaches the target now.
    virtual void landHeldDraws() = 0;
    // Draws the triangles with `texture`, its blend mode set, as the renderer's own path does, smooth or
    // not: through SDL, and for a smooth picture on the software renderer through SmoothCopies, from
    // `pixels`, what the texture holds.
    virtual void drawTriangles(SDL_Texture* texture, const TexturePixels& pixels, bool smooth,
                               const SDL_Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;

protected:
    ~AcceleratorHost() = default;
};

} // namespace platform
