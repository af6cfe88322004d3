#pragma once
// Internal to the platform: includes SDL.
// Serves scaled_picture_stretches_1280x720_vs_plain (sprite_bench), and through it
// screen_change_splash_after_first_frame_*, screen_change_career_intro_to_match_1280x720 and
// steady_*_1280x720_* (screenchange_bench), whose full-screen pictures are drawn scaled on SDL's software
// renderer.
#include "platform/drawing/SmoothStretch.h"
#include "platform/drawing/accelerators/Accelerator.h"
#include <cstdint>
#include <vector>

namespace platform {

// SmoothStretch's stretches with its very bytes, several times faster: each source row is premultiplied
// once for all the rows of the stretch it serves, four pixels at a time through SSE2; the two rows a row of
// the stretch is sampled between are blended once for all its pixels, sixteen channels at a time; the
// row's pixels are then weighed across two at a time; and the divisions by 255 and by alpha are
// multiplications by reciprocals that are exact over the values they meet.
class ScaledPictureStretches final : public Accelerator {
public:
    bool stretchSmooth(const SmoothStretch::Job& job) override;
    void release() override;
    // Stretches made here so far.
    uint64_t stretchesMade() const { return _made; }

private:
    using Sample = SmoothStretch::Sample;
    // The premultiplied pixels [left, right] of source row `row`, kept in one of two slots.
    const uint8_t* premultipliedRow(const uint32_t* pixels, int stride, const SDL_Rect& from, int row,
                                    int left, int right);

    // Where a pixel of the stretch's row takes its two columns, in channels of the row blended down
    // (`_vertical`), and their weights, the first's in the low half.
    struct Column {
        uint32_t first, second;
        uint32_t weights;
    };
    std::vector<Column> _columns;
    std::vector<uint32_t> _slots[2];
    int _slotRow[2] = {-1, -1};
    int _nextSlot = 0;
    std::vector<uint16_t> _vertical; // four channels a source pixel, between two rows
    uint64_t _made = 0;
};

} // namespace platform
