#pragma once
// Internal to the platform: includes SDL.
// Serves match_frame_vs_budget (match_bench), the software window of bench/match_window.sh, and
// career_entry_16_birds_1920x1080_longest_frame_vs_budget (matchentry_bench), whose sixteen birds' trails
// are puffs in mostly clear frames (ClearMargins).
#include "platform/drawing/SmoothCopies.h"
#include "platform/drawing/accelerators/Accelerator.h"
#include "platform/drawing/accelerators/ClearMargins.h"
#include <SDL.h>
#include <cstdint>

namespace platform {

// Textured triangles rasterised straight into the ARGB8888 or XRGB8888 (a window's) surface behind SDL's
// software renderer, giving the very pixels SDL_RenderGeometry gives there (SDL 2.26: its quad detection,
// the vertices truncated to whole pixels, the edge functions with their top-left rule and bounding box,
// nearest texel selection and the slow blitter's integer blend), a row span at a time instead of a generic
// unpack and pack per pixel, four pixels at a time where the processor has SSE2. Anything it does not
// reproduce exactly is refused, and the caller draws it through SDL.
//
// As the renderer's accelerator it draws blended and added textured triangles onto the software
// renderer's own surface.
class SoftwareTriangles final : public Accelerator {
public:
    enum class Blend { BLEND, ADD };

    void beginFrame(AcceleratorHost& host, uint64_t frame) override { _margins.beginFrame(frame); }
    bool drawPending(AcceleratorHost& host, PendingDraw& draw) override;
    // The scratch texture of the smooth rectangles left to SDL goes with the renderer it was made for.
    void release() override {
        _plain.release();
        _margins.release();
    }
    // The smooth rectangles left to SDL are copied through `owner`'s scratch texture (SmoothCopies).
    void shareScratchOf(SmoothCopies& owner) { _plain.shareScratchOf(owner); }

    // What SDL would draw with: the texture's pixels (ARGB8888, `width` to a row), and the bitmap's serial
    // and version they are, when known (serial 0: looked over at every draw).
    struct Source {
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0;
        uint64_t serial = 0, version = 0;
    };

    // Draws the triangles (indices, or the vertices three by three when `indexCount` is 0) with `texture`
    // as SDL_RenderGeometry would on `renderer`, a software renderer drawing into `target` (ARGB8888 or
    // XRGB8888) with no render target set. The texture holds the source's pixels and has its blend mode
    // (`blend`) and scale mode set; the pairs of triangles SDL copies as rectangles, and triangles whose
    // corners differ in colour, are handed to SDL in their turn. False: nothing was drawn (a renderer or a
    // call this does not reproduce), and SDL must draw them all.
    bool draw(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* texture, const Source& source,
              const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount, Blend blend);

    // Triangles rasterised here so far (the rest went to SDL).
    uint64_t trianglesDrawn() const { return _drawn; }

private:
    // One triangle as SDL_SW_BlitTriangle draws it, its corners already prepared (see the .cpp).
    // Only the texels inside `ink` can change the target.
    void triangle(SDL_Surface* target, const SDL_Rect& clip, const Source& source,
                  const ClearMargins::Box& ink, const struct TriSetup& setup, SDL_Color color, Blend blend);

    uint64_t _drawn = 0;
    ClearMargins _margins;
    SmoothCopies _plain; // the renderer's way with the smooth rectangles this leaves to SDL
};

} // namespace platform
