#pragma once
// Internal to the platform: includes SDL.
// Serves match_frame_vs_budget (match_bench) and the software window of bench/match_window.sh.
#include "platform/drawing/accelerators/Accelerator.h"
#include <SDL.h>
#include <cstdint>
#include <vector>

namespace platform {

// The frame's first textured draws, while the clear is still held back, are held back too while they
// repeat the last frame's; their pixels then come from a layer made of the clear and those draws, one
// copy over the target in place of the clear and the draws.
class FirstDrawsLayer final : public Accelerator {
public:
    FirstDrawsLayer() = default;
    ~FirstDrawsLayer() override { release(); }
    FirstDrawsLayer(const FirstDrawsLayer&) = delete;
    FirstDrawsLayer& operator=(const FirstDrawsLayer&) = delete;

    void beginFrame(AcceleratorHost& host, uint64_t frame) override;
    // Watches a tile part that may be one of the frame's first draws, unless the first draws from its
    // place on came back changed frame after frame of late: those rest a while from being compared (a
    // crowd of moving sprites).
    bool drawTilePart(AcceleratorHost& host, TilePart& part) override;
    // True: the draw was held back as one of the frame's first draws.
    bool standIn(AcceleratorHost& host, PendingDraw& draw) override;
    void landBeneathClear(AcceleratorHost& host) override;
    void release() override;

    // Whether the frame's clear and first draws came from the layer (0 or 1).
    int copiesThisFrame() const { return _copies; }

private:
    struct Draw {
        uint64_t serial = 0, version = 0;
        SDL_Texture* texture = nullptr;
        TexturePixels pixels; // what the texture holds, as drawn this frame
        bool smooth = false, clipped = false;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_Rect clip{0, 0, 0, 0};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    bool hold(AcceleratorHost& host, PendingDraw& draw);
    // Draws the clear and the draws held back, from the layer when it holds exactly those.
    void settle(AcceleratorHost& host);
    static void drawOne(AcceleratorHost& host, const Draw& draw);

    std::vector<Draw> _draws; // the last frame's first draws; only the first _count count
    size_t _count = 0;
    size_t _held = 0;   // of them, repeated and held back in this frame so far
    bool _open = false; // this frame's draws so far are all first draws
    SDL_Texture* _layer = nullptr;
    size_t _layerDraws = 0; // 0: the layer holds nothing usable
    uint32_t _layerClear = 0;
    int _layerWidth = 0, _layerHeight = 0;
    Uint32 _layerFormat = 0;
    int _copies = 0;
    uint64_t _frame = 0;
    // The last frame whose first draws differed from the ones kept, and the place of the first that
    // differed. Draws from _restFrom on are not held back or compared before _restUntil; each rest after
    // a frame that changed them lasts twice the one before, up to a limit.
    uint64_t _changedInFrame = 0;
    size_t _changedAt = 0;
    size_t _restFrom = 0;
    uint64_t _restUntil = 0;
    uint64_t _rest = 0;
    bool resting() const { return _restUntil > _frame && _held >= _restFrom; }
    static constexpr uint64_t kFirstRest = 16;
    static constexpr uint64_t kLongestRest = 32;
};

} // namespace platform
