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
    };
    // Whether drawing the quads would cost more than copying a layer of a `w` by `h` target.
    static bool worthALayer(const PendingDraw& draw, int w, int h);

    std::vector<Layer> _layers;
    uint64_t _frame = 0;
    int _copies = 0;
};

} // namespace platform
