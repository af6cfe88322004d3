#pragma once
// Internal to the platform: includes SDL.
// Serves scaled_picture_stretches_1280x720_vs_plain and
// scaled_picture_stretches_mostly_clear_1280x720_vs_plain (sprite_bench), and through them
// screen_change_splash_after_first_frame_*, screen_change_career_intro_to_match_1280x720,
// screen_change_editor_entry_1280x720 and steady_*_1280x720_* (screenchange_bench), whose full-screen
// pictures are drawn scaled on SDL's software renderer.
#include "platform/drawing/SmoothStretch.h"
#include "platform/drawing/accelerators/Accelerator.h"
#include <cstdint>
#include <vector>

namespace platform {

// SmoothStretch's stretches with its very bytes, several times faster: each source row is premultiplied
// once for all the rows of the stretch it serves, four pixels at a time through SSE2; the two rows a row of
// the stretch is sampled between are blended once for all its pixels, sixteen channels at a time; the
// row's pixels are then weighed across two at a time; and the divisions by 255 and by alpha are
// multiplications by reciprocals that are exact over the values they meet. A run of source pixels that are
// all clear is passed by: its premultiplied pixels are all 0, and so is every pixel of the stretch taken
// from such runs alone (a screen's outline or grid, clear but for its edges and lines, is mostly that),
// and a block of the stretch so passed by is marked clear for the copy made of it at no cost.
class ScaledPictureStretches final : public Accelerator {
public:
    bool stretchSmooth(const SmoothStretch::Job& job) override;
    void release() override;
    // Stretches made here so far.
    uint64_t stretchesMade() const { return _made; }

private:
    using Sample = SmoothStretch::Sample;
    // Source pixels a run, as rows are looked over for clear ones.
    static constexpr int kRun = 64;
    // Output pixels a group, whose runs are looked up at once.
    static constexpr int kGroup = 32;
    // A source row, premultiplied, and whether each run of it holds a pixel that is not clear.
    struct Row {
        const uint8_t* pixels;
        const uint8_t* seen;
    };
    // The premultiplied pixels [left, right] of source row `row`, kept in one of two slots; runs all clear
    // are 0 without being worked out, and without being written where the slot's last row left them so.
    Row premultipliedRow(const uint32_t* pixels, int stride, const SDL_Rect& from, int row, int left,
                         int right);

    // Where a pixel of the stretch's row takes its two columns, in channels of the row blended down
    // (`_vertical`), and their weights, the first's in the low half.
    struct Column {
        uint32_t first, second;
        uint32_t weights;
    };
    std::vector<Column> _columns;
    // The first and last runs whose channels a group of the stretch's row reads.
    struct Group {
        uint32_t first, last;
    };
    std::vector<Group> _groups;
    std::vector<uint32_t> _slots[2];
    std::vector<uint8_t> _slotSeen[2];
    int _slotRow[2] = {-1, -1};
    // Of the two rows a row of the stretch is blended from, the runs before each that hold a pixel that is
    // not clear in either: a group reads nothing but 0 when its first and last runs' counts are the same.
    std::vector<uint32_t> _seenBefore;
    int _nextSlot = 0;
    std::vector<uint16_t> _vertical;    // four channels a source pixel, between two rows
    std::vector<uint8_t> _verticalZero; // whether each run of `_vertical` is all 0
    uint64_t _made = 0;
};

} // namespace platform
