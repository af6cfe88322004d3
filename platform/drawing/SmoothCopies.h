#pragma once
// Internal to the platform: includes SDL.
#include "platform/drawing/SmoothStretch.h"
#include <SDL.h>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// What a texture holds: its unpremultiplied ARGB8888 pixels, `width` to a row (none: not known).
struct TexturePixels {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    // Which picture and which state of its pixels (BitmapData::serial and version): its stretches are
    // then kept for the frames after. 0: not known, stretched afresh at every draw.
    uint64_t serial = 0, version = 0;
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
    // The scratch texture is left to its SDL renderer, which frees it when it goes: whoever draws through
    // this may let the renderer go first, and the texture is then gone with it.
    ~SmoothCopies() = default;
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
    // A frame begins (counted from 1): stretches of known pictures no draw used for kKeptFrames frames
    // give their room to later ones.
    void beginFrame(uint64_t frame) { _frame = frame; }
    // Frames a stretch of a known picture is kept for unused: a second's, so that the frames of an
    // animation shown a few times a second each in turn (the title's and the credits' full-screen
    // pictures) are stretched once each, not at every change.
    static constexpr uint64_t kKeptFrames = 60;
    // The most pixels of stretches kept: two screens of 1920 by 1080.
    static constexpr size_t kKeptPixels = size_t{2} * 1920 * 1080;
    // How many pixels a kept stretch may differ by, in each of its sizes (and in where the part shown
    // starts), and still be the same picture drawn a little otherwise (a bird landing on a fraction a pixel
    // short or long): kept room is made that much larger each way, and a stretch that near, when no free
    // room holds it, takes over the room of one no draw of this frame used rather than make room of its
    // own in the middle of play.
    static constexpr int kNearStretch = 2;
    // Stretches made so far, and those found kept.
    uint64_t stretchesMade() const { return _made; }
    uint64_t stretchesFound() const { return _found; }

    // The accelerators its stretches ask first (SmoothStretch::askFirst).
    void askFirst(std::span<Accelerator* const> accelerators) { _stretch.askFirst(accelerators); }
    // Frees the scratch texture, made through a renderer about to change or go, and the room kept. The
    // texture is otherwise kept from call to call: made the size of the first copy, and grown to the whole
    // target by the first larger one, so that drawing asks SDL for no texture once it has.
    void release();
    // Copies with the scratch texture of `owner`, which outlives this and frees it, rather than one of its
    // own: the ways of drawing on one renderer share one, so that the first stretch of each asks SDL for
    // none.
    void shareScratchOf(SmoothCopies& owner) { _scratch = &owner._ownScratch; }

private:
    // Hands the corners [first, end) of the call (through `indices` when there are any) to SDL in one call.
    static void drawRun(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                        int vertexCount, const int* indices, int first, int end);

    // What a stretched rectangle shows, stretched, kept for a known picture.
    struct KeptKey {
        uint64_t serial, version;
        SDL_Rect from;
        int toW, toH;
        SDL_Rect part; // of the stretch, the part shown
        bool mirrorX, mirrorY;
        bool operator==(const KeptKey& o) const;
        // The same part of the same picture stretched to within a pixel or two of `o`.
        bool near(const KeptKey& o) const;
    };
    struct Kept {
        KeptKey key;
        std::unique_ptr<uint32_t[]> pixels;
        size_t room = 0;   // pixels `pixels` holds
        uint64_t used = 0; // the frame that last drew it; 0: its room is free
    };
    // The kept stretch for `key` (made now when `fresh` is set), or none when it is not kept.
    Kept* keep(const KeptKey& key, size_t pixels, bool& fresh);

    SmoothStretch _stretch;
    std::vector<uint32_t> _window;
    std::vector<Kept> _kept;
    size_t _keptRoom = 0;
    uint64_t _frame = 0;
    uint64_t _made = 0, _found = 0;
    struct Scratch {
        SDL_Texture* texture = nullptr;
        SDL_Renderer* renderer = nullptr;
        int width = 0, height = 0;
    };
    Scratch _ownScratch;
    Scratch* _scratch = &_ownScratch; // another's, when shared
};

} // namespace platform
