#pragma once
// Internal to the platform: includes SDL.
// Serves match_frame_vs_budget (match_bench), whose court comes back unchanged every frame.
#include "platform/drawing/accelerators/Accelerator.h"
#include <SDL.h>
#include <cstdint>
#include <vector>

namespace platform {

// Large tile batches as last drawn, and a layer of the target's size drawn from each once it came back
// unchanged: the batch is then one copy of its layer. A batch nothing drew in the last frame goes.
class TileLayers final : public Accelerator {
public:
    // Below this many quads a tile batch costs less to draw than to compare with the last frame's.
    static constexpr size_t kLeastQuads = 256;

    TileLayers() = default;
    ~TileLayers() override { release(); }
    TileLayers(const TileLayers&) = delete;
    TileLayers& operator=(const TileLayers&) = delete;

    void beginFrame(AcceleratorHost& host, uint64_t frame) override;
    // Watches a tile batch it may stand in for, unless batches of its picture came back changed frame
    // after frame of late: such a batch rests a while from being compared (a crowd of moving sprites).
    bool drawTilePart(AcceleratorHost& host, TilePart& part) override;
    // Draws a tile batch by copying a layer it was drawn into before, when it is the same as a batch of
    // the last frame and the copy gives the same pixels.
    bool standIn(AcceleratorHost& host, PendingDraw& draw) override;
    void release() override;

    // Tile batches drawn since the frame began by copying a layer.
    int copiesThisFrame() const { return _copies; }

private:
    struct Layer {
        uint64_t serial = 0;
        uint64_t version = 0;
        bool binaryAlpha = false;
        bool drawn = false;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        SDL_Texture* layer = nullptr;
        int width = 0, height = 0;
        uint64_t usedInFrame = 0;
        // The last frame in which the batch differed from the one kept; it is not compared again before
        // restUntil, and each rest after a frame that changed it lasts twice the one before, up to a limit.
        uint64_t changedInFrame = 0;
        uint64_t restUntil = 0;
        uint64_t rest = 0;
    };
    // A batch that changes in two frames in a row is left alone for this many frames, then more.
    static constexpr uint64_t kFirstRest = 16;
    static constexpr uint64_t kLongestRest = 32;
    // Whether drawing the quads would cost more than copying a layer of a `w` by `h` target.
    static bool worthALayer(const PendingDraw& draw, int w, int h);

    std::vector<Layer> _layers;
    uint64_t _frame = 0;
    int _copies = 0;
};

} // namespace platform
