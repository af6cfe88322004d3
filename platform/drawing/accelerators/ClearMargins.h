#pragma once
// Serves career_entry_16_birds_1920x1080_longest_frame_vs_budget (matchentry_bench) through
// SoftwareTriangles.
#include <array>
#include <cstdint>

namespace platform {

// How far in from each side a small picture's pixels are all clear. A turned picture blended or added
// leaves the target alone under every clear texel, so the rows of its triangles need only cover the
// texels inside (a trail's puff holds a fifth of its frame). A picture is looked over once it comes back
// unchanged in a later frame (one changed every frame never is), so each look is paid once for many
// frames, and at most kMostPixels a picture.
class ClearMargins {
public:
    // Larger pictures (atlases, the screen's own) are not looked over: the look would cost more than the
    // frames it could save, and their frames fill most of them.
    static constexpr int64_t kMostPixels = int64_t{1} << 16;
    // Pictures remembered at once; the one least recently drawn makes room.
    static constexpr int kPictures = 32;

    // The texels [left, right) by [top, bottom) hold every pixel of the picture that is not clear; empty
    // (left >= right or top >= bottom) when all are clear.
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    void beginFrame(uint64_t frame) { _frame = frame; }
    // The box of the picture `serial` at `version` (ARGB8888 pixels, `width` to a row), or the whole
    // picture while it is not (yet) known. Serial 0: a picture of no known identity, looked over now.
    Box find(uint64_t serial, uint64_t version, const uint32_t* pixels, int width, int height);
    static Box lookOver(const uint32_t* pixels, int width, int height);
    void release() { _pictures = {}; }

private:
    struct Picture {
        uint64_t serial = 0, version = 0;
        uint64_t firstSeen = 0, lastUsed = 0;
        bool looked = false;
        Box box;
    };
    std::array<Picture, kPictures> _pictures{};
    uint64_t _frame = 0;
};

} // namespace platform
