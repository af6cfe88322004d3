#pragma once
// Internal to the platform: includes SDL.
// Serves no benchmark line: the screens' fades over the whole frame on SDL's software renderer.
#include "platform/drawing/accelerators/Accelerator.h"
#include <SDL.h>
#include <cstdint>

namespace platform {

// SDL's software renderer blends a plain triangle through a zeroed scratch surface of its bounds, filled
// and then blended onto the target: for a translucent colour over the whole target whose triangles it
// does not take for a rectangle, two frame-sized surfaces a draw. Blending strips of one texture of that
// colour instead goes through the same blend of the same source pixels onto each pixel once.
class CoverStrips final : public Accelerator {
public:
    CoverStrips() = default;
    ~CoverStrips() override { release(); }
    CoverStrips(const CoverStrips&) = delete;
    CoverStrips& operator=(const CoverStrips&) = delete;

    bool drawPending(AcceleratorHost& host, PendingDraw& draw) override;
    void release() override;

private:
    // False: no strip could be made.
    bool blend(SDL_Renderer* renderer, SDL_Color c, int w, int h);

    // Rows of one translucent colour the target's width.
    SDL_Texture* _strip = nullptr;
    int _stripWidth = 0;
    uint32_t _stripColor = 0;
};

} // namespace platform
