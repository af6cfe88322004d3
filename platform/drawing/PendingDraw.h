#pragma once
// Internal to the platform: includes SDL.
#include "platform/drawing/SmoothCopies.h"
#include <SDL.h>
#include <vector>

namespace platform {

class BitmapData;

// The triangles the renderer is about to draw in one call, and what they are drawn with. The vertex and
// index lists are the renderer's own, which keep their room from draw to draw.
struct PendingDraw {
    // The blends that pictures, tiles and triangles ask for.
    enum class Blend { NORMAL, ADD, MULTIPLY, SCREEN, SUBTRACT };
    // What made the triangles: an accelerator that stands in for one kind of drawing asks.
    enum class Made {
        TILES, // a whole tile batch with no colour offsets
        FILL,  // plain-colour triangles of a drawing with no blend flags (its fills)
        OTHER, // pictures, lines, and everything else
    };

    std::vector<SDL_Vertex>& vertices;
    std::vector<int>& indices; // empty: the vertices three by three
    SDL_Texture* texture;      // none: plain colours
    bool smooth;
    Blend blend;
    Made made;
    // The bitmap whose pixels the texture holds exactly, when that is known (else none).
    const BitmapData* source;
    // The pixels the triangles cover, overlaps counted twice, when their maker knew it (else negative).
    double coverage;
    // What the texture holds, when known: a smooth draw on the software renderer stretches from it.
    TexturePixels pixels;
    // Whether the draw belongs to a run of tile parts of one drawing, whose copies may be held back until
    // something else draws.
    bool inTileRun;
    // The blend SDL draws them with: settled once the draw is bound for the target.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;

    // The blend that tile or triangle flags (Tilesheet::TILE_BLEND_*) ask for.
    static Blend blendOf(int flags);
    // Pairs of triangles, the quads pictures are drawn with.
    double quads() const;
    // The pixels the triangles cover, overlaps counted twice: `coverage` when known, else counted,
    // which stops at `enough`.
    double coveredPixels(double enough) const;
    // Whether the vertices are two triangles of one colour that split a rectangle along a diagonal, the
    // rectangle reaching at least half a pixel past every edge of a `w` by `h` target.
    bool coversTarget(int w, int h) const;
    // Drawn (or held back): nothing is pending any more.
    void clear() {
        vertices.clear();
        indices.clear();
    }
};

} // namespace platform
