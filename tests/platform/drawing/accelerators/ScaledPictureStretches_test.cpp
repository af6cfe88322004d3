// The accelerated stretch gives the plain stretch's bytes (SmoothStretch, asked of no accelerator) for
// every kind of picture and every part of a stretch: up and down, mirrored, windows at the stretch's edges,
// rows of odd lengths that end part way through its widest steps, and pixels clear, opaque and between;
// pictures mostly clear, whose clear runs are passed by, with pixels that are not clear at the ends of runs,
// rows of them clear throughout, and clear pixels of every colour. Both mark the blocks of the stretch that
// hold a pixel that is not clear as a look over it would.
#include "platform/drawing/SmoothStretch.h"
#include "platform/drawing/accelerators/ScaledPictureStretches.h"
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

enum class Pixels { OPAQUE, CLEAR_OR_OPAQUE, ANY_ALPHA, CLEAR_OF_ANY_COLOUR, MOSTLY_CLEAR };

struct StretchCase {
    const char* name;
    int width, height; // of the picture
    SDL_Rect from;     // of the picture
    int toW, toH;
    SDL_Rect window; // of the stretch
    bool mirrorX, mirrorY;
    Pixels pixels;
};

void PrintTo(const StretchCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<uint32_t> stretchPicture(const StretchCase& c) {
    std::mt19937 rng(static_cast<uint32_t>(c.width * 131 + c.height));
    std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t& p = pixels[i];
        const int x = static_cast<int>(i % static_cast<size_t>(c.width)),
                  y = static_cast<int>(i / static_cast<size_t>(c.width));
        const uint32_t rgb = rng() & 0xFFFFFF, kind = rng() % 4;
        uint32_t alpha = 0;
        switch (c.pixels) {
        case Pixels::OPAQUE:
            alpha = 255;
            break;
        case Pixels::CLEAR_OR_OPAQUE:
            alpha = kind < 2 ? 0 : 255;
            break;
        // Clear, opaque, and the alphas next to them, where rounding back to unpremultiplied is closest.
        case Pixels::ANY_ALPHA:
            alpha = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? 1 + rng() % 2 : rng() & 0xFF;
            break;
        case Pixels::CLEAR_OF_ANY_COLOUR:
            alpha = 0;
            break;
        // A screen's outline: its edges, lines down at the last pixel of a run of 64 and the first of
        // another with 64 clear between, a dot a row and a short line across every ninth row; every seventh
        // row clear throughout.
        case Pixels::MOSTLY_CLEAR: {
            const bool line = x == 0 || x == c.width - 1 || x % 160 == 63 || x % 160 == 128 ||
                              x == (y * 7) % c.width || (y % 9 == 4 && x > c.width / 3 && x < c.width / 2);
            alpha = y % 7 == 3 || !line ? 0 : kind == 0 ? 255 : 1 + rng() % 255;
            break;
        }
        }
        p = (alpha << 24) | rgb;
    }
    return pixels;
}

class ScaledPictureStretchesBytes : public ::testing::TestWithParam<StretchCase> {};

TEST_P(ScaledPictureStretchesBytes, AreThePlainStretchsBytes) {
    const StretchCase& c = GetParam();
    const std::vector<uint32_t> pixels = stretchPicture(c);
    // A border round the window's rows, which neither may write.
    const int stride = c.window.w + 3;
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    std::vector<uint32_t> plain(static_cast<size_t>(stride) * c.window.h, kUntouched), accelerated = plain;
    // The blocks seen, marked over what was there before: every bit must be written.
    constexpr int kBlock = SmoothStretch::kSeenBlock;
    const int words = ((c.window.w + kBlock - 1) / kBlock + 63) / 64;
    std::vector<uint64_t> plainSeen(static_cast<size_t>(words) * c.window.h, 0xA5A5A5A5A5A5A5A5u),
        acceleratedSeen = plainSeen;
    SmoothStretch reference;
    reference.stretch(pixels.data(), c.width, c.from, c.toW, c.toH, c.window, c.mirrorX, c.mirrorY,
                      plain.data(), stride, plainSeen.data(), words);
    // As a look over the stretch would mark them.
    std::vector<uint64_t> looked(plainSeen.size(), 0);
    for (int y = 0; y < c.window.h; ++y)
        for (int x = 0; x < c.window.w; ++x)
            if (plain[static_cast<size_t>(y) * stride + x] >> 24)
                looked[static_cast<size_t>(y) * words + x / kBlock / 64] |= uint64_t{1} << (x / kBlock % 64);
    EXPECT_EQ(plainSeen, looked);
    ScaledPictureStretches fast;
    // After a stretch of another picture, opaque throughout, whose rows the room kept still holds.
    StretchCase opaque = c;
    opaque.pixels = Pixels::OPAQUE;
    std::vector<uint32_t> other = stretchPicture(opaque);
    for (uint32_t& p : other)
        p ^= 0x00FFFFFFu;
    std::vector<uint32_t> otherStretch = plain;
    ASSERT_TRUE(fast.stretchSmooth({other.data(), c.width, c.from, c.toW, c.toH, c.window, c.mirrorX,
                                    c.mirrorY, otherStretch.data(), stride, acceleratedSeen.data(), words}));
    // Twice over, the room kept from the first stretch serving the second; the second marks no blocks.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(fast.stretchSmooth({pixels.data(), c.width, c.from, c.toW, c.toH, c.window, c.mirrorX,
                                        c.mirrorY, accelerated.data(), stride,
                                        pass == 0 ? acceleratedSeen.data() : nullptr, words}));
        int differing = 0;
        for (size_t i = 0; i < plain.size(); ++i)
            differing += plain[i] != accelerated[i];
        EXPECT_EQ(differing, 0) << "pass " << pass;
    }
    EXPECT_EQ(acceleratedSeen, looked);
    EXPECT_EQ(fast.stretchesMade(), 3u);
    int untouched = 0;
    for (int y = 0; y < c.window.h; ++y)
        for (int x = c.window.w; x < stride; ++x)
            untouched += plain[static_cast<size_t>(y) * stride + x] == kUntouched;
    EXPECT_EQ(untouched, 3 * c.window.h);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScaledPictureStretchesBytes,
    ::testing::Values(
        // A full-screen picture shown at 1280 x 720, a band of its rows.
        StretchCase{"screenDownTo1280x720",
                    192,
                    108,
                    {0, 0, 192, 108},
                    128,
                    72,
                    {0, 30, 128, 9},
                    false,
                    false,
                    Pixels::ANY_ALPHA},
        StretchCase{
            "grownOddSizes", 13, 9, {0, 0, 13, 9}, 37, 23, {0, 0, 37, 23}, false, false, Pixels::ANY_ALPHA},
        StretchCase{
            "grownOpaque", 17, 5, {0, 0, 17, 5}, 51, 16, {0, 0, 51, 16}, false, false, Pixels::OPAQUE},
        StretchCase{"clearOrOpaque",
                    21,
                    11,
                    {0, 0, 21, 11},
                    33,
                    29,
                    {0, 0, 33, 29},
                    false,
                    false,
                    Pixels::CLEAR_OR_OPAQUE},
        StretchCase{"allClear",
                    9,
                    9,
                    {0, 0, 9, 9},
                    20,
                    14,
                    {0, 0, 20, 14},
                    false,
                    false,
                    Pixels::CLEAR_OF_ANY_COLOUR},
        // Part of a picture, its last column and row among them.
        StretchCase{"partAtThePicturesEdges",
                    40,
                    30,
                    {27, 19, 13, 11},
                    50,
                    41,
                    {0, 0, 50, 41},
                    false,
                    false,
                    Pixels::ANY_ALPHA},
        // Windows at the stretch's right and bottom edges, and inside it.
        StretchCase{"windowAtTheFarEdges",
                    19,
                    15,
                    {0, 0, 19, 15},
                    61,
                    47,
                    {44, 30, 17, 17},
                    false,
                    false,
                    Pixels::ANY_ALPHA},
        StretchCase{
            "windowInside", 19, 15, {0, 0, 19, 15}, 61, 47, {5, 7, 3, 30}, false, false, Pixels::ANY_ALPHA},
        StretchCase{
            "mirroredAcross", 15, 7, {0, 0, 15, 7}, 43, 20, {3, 0, 40, 20}, true, false, Pixels::ANY_ALPHA},
        StretchCase{
            "mirroredBoth", 15, 7, {1, 1, 13, 6}, 29, 31, {0, 2, 29, 25}, true, true, Pixels::ANY_ALPHA},
        StretchCase{"shrunkUnevenly",
                    50,
                    40,
                    {0, 0, 50, 40},
                    17,
                    33,
                    {0, 0, 17, 33},
                    false,
                    false,
                    Pixels::ANY_ALPHA},
        StretchCase{
            "onePixelWide", 1, 6, {0, 0, 1, 6}, 9, 13, {0, 0, 9, 13}, false, false, Pixels::ANY_ALPHA},
        StretchCase{"onePixel", 1, 1, {0, 0, 1, 1}, 5, 3, {0, 0, 5, 3}, false, false, Pixels::ANY_ALPHA},
        StretchCase{"aRowOfOne", 30, 1, {0, 0, 30, 1}, 1, 4, {0, 0, 1, 4}, false, false, Pixels::ANY_ALPHA},
        // Mostly clear, shown at 1280 x 720 and grown, shrunk, in part, and mirrored.
        StretchCase{"mostlyClearDownTo1280x720",
                    300,
                    90,
                    {0, 0, 300, 90},
                    200,
                    60,
                    {0, 0, 200, 60},
                    false,
                    false,
                    Pixels::MOSTLY_CLEAR},
        StretchCase{"mostlyClearGrown",
                    161,
                    40,
                    {0, 0, 161, 40},
                    405,
                    97,
                    {0, 0, 405, 97},
                    false,
                    false,
                    Pixels::MOSTLY_CLEAR},
        StretchCase{"mostlyClearShrunk",
                    333,
                    50,
                    {0, 0, 333, 50},
                    41,
                    23,
                    {0, 0, 41, 23},
                    false,
                    false,
                    Pixels::MOSTLY_CLEAR},
        StretchCase{"mostlyClearPartWindowed",
                    300,
                    80,
                    {37, 5, 230, 70},
                    177,
                    101,
                    {13, 9, 150, 80},
                    false,
                    false,
                    Pixels::MOSTLY_CLEAR},
        StretchCase{"mostlyClearMirrored",
                    260,
                    60,
                    {3, 0, 250, 60},
                    171,
                    77,
                    {0, 0, 171, 77},
                    true,
                    true,
                    Pixels::MOSTLY_CLEAR}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A picture all of one colour stretches to one pixel throughout, up and down, both ways of stretching:
// clear, opaque, and alphas whose colour does not come back whole from premultiplied form.
TEST(SmoothStretchPlainPixel, IsEveryPixelOfAPlainPicturesStretch) {
    const SDL_Rect sizes[] = {{0, 0, 1920, 1080}, {0, 0, 7, 5}, {0, 0, 1, 1}};
    for (uint32_t colour : {0x00FFFFFFu, 0xFF000000u, 0xFF3A7BC9u, 0x80FF4020u, 0x01FFFFFFu, 0xFE123456u}) {
        for (const SDL_Rect& size : sizes) {
            const std::vector<uint32_t> pixels(static_cast<size_t>(size.w) * size.h, colour);
            const int toW = size.w == 1920 ? 1280 : 3 * size.w + 1, toH = size.h == 1080 ? 720 : 2 * size.h;
            std::vector<uint32_t> plain(static_cast<size_t>(toW) * toH), accelerated = plain;
            SmoothStretch reference;
            reference.stretch(pixels.data(), size.w, size, toW, toH, {0, 0, toW, toH}, false, false,
                              plain.data(), toW);
            ScaledPictureStretches fast;
            fast.stretchSmooth({pixels.data(),
                                size.w,
                                size,
                                toW,
                                toH,
                                {0, 0, toW, toH},
                                false,
                                false,
                                accelerated.data(),
                                toW});
            const uint32_t expected = SmoothStretch::plainPixel(colour);
            int differing = 0;
            for (size_t i = 0; i < plain.size(); ++i)
                differing += (plain[i] != expected) + (accelerated[i] != expected);
            EXPECT_EQ(differing, 0) << std::hex << colour << std::dec << " from " << size.w << "x" << size.h;
        }
    }
}

} // namespace
