#pragma once
// Internal to the platform: includes SDL.
// Serves match_frame_window_opengl_vs_budget and editor_overlay_window_opengl_vs_budget
// (bench/match_window.sh): the court's outline and the editor's guide lines are pictures of the whole
// screen, which a renderer blending on the processor (Mesa's llvmpipe) blends in full every frame.
#include "platform/drawing/accelerators/Accelerator.h"
#include "platform/drawing/accelerators/ClearBlocks.h"
#include <SDL.h>
#include <cstdint>
#include <vector>

namespace platform {

// A large picture drawn whole, unscaled, upright, at a whole pixel, with plain blending and no colour, on a
// renderer other than the software one that RectangleCopies serves: it is drawn as the quads of the runs of
// its rows' blocks that hold a pixel that is not clear. Blending a clear pixel leaves the target as it was,
// and each pixel left is sampled at its texel's centre as before, so the frame's pixels are the same.
class ClearBlockQuads final : public Accelerator {
public:
    void beginFrame(AcceleratorHost& host, uint64_t frame) override { _clearBlocks.beginFrame(frame); }
    bool drawPending(AcceleratorHost& host, PendingDraw& draw) override;
    void release() override { _clearBlocks.release(); }

    // Draws made so, since the renderer was made.
    uint64_t taken() const { return _taken; }

private:
    ClearBlocks _clearBlocks;
    std::vector<SDL_Vertex> _vertices; // keeps its room from call to call
    std::vector<int> _indices;
    uint64_t _taken = 0;
};

} // namespace platform
