#include "platform/drawing/accelerators/ClearMargins.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using platform::ClearMargins;

namespace {

constexpr int kPuffW = 40, kPuffH = 30;

// Clear everywhere (in colours that must not count) but for a barely visible pixel and a short run.
std::vector<uint32_t> puff() {
    std::vector<uint32_t> pixels(static_cast<size_t>(kPuffW) * kPuffH, 0x00FFFFFFu);
    pixels[4 * kPuffW + 9] = 0x01000000u;
    for (int x = 12; x < 20; ++x)
        pixels[21 * kPuffW + x] = 0xFF343533u;
    return pixels;
}

void expectBox(const ClearMargins::Box& box, int left, int top, int right, int bottom) {
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.top, top);
    EXPECT_EQ(box.right, right);
    EXPECT_EQ(box.bottom, bottom);
}

TEST(ClearMargins, APictureIsLookedOverOnceItComesBackUnchangedInALaterFrame) {
    auto pixels = puff();
    ClearMargins margins;
    margins.beginFrame(1);
    expectBox(margins.find(7, 1, pixels.data(), kPuffW, kPuffH), 0, 0, kPuffW, kPuffH);
    expectBox(margins.find(7, 1, pixels.data(), kPuffW, kPuffH), 0, 0, kPuffW, kPuffH);
    margins.beginFrame(2);
    expectBox(margins.find(7, 1, pixels.data(), kPuffW, kPuffH), 9, 4, 20, 22);
    // Changed: the whole picture again until it comes back unchanged, never the old box.
    pixels[29 * kPuffW + 39] = 0x80FF0000u;
    expectBox(margins.find(7, 2, pixels.data(), kPuffW, kPuffH), 0, 0, kPuffW, kPuffH);
    margins.beginFrame(3);
    expectBox(margins.find(7, 2, pixels.data(), kPuffW, kPuffH), 9, 4, kPuffW, kPuffH);
}

TEST(ClearMargins, UnknownClearAndLargePictures) {
    const auto pixels = puff();
    ClearMargins margins;
    margins.beginFrame(1);
    // No identity: looked over at once.
    expectBox(margins.find(0, 0, pixels.data(), kPuffW, kPuffH), 9, 4, 20, 22);
    const std::vector<uint32_t> clear(static_cast<size_t>(kPuffW) * kPuffH, 0x00123456u);
    const ClearMargins::Box none = margins.find(0, 0, clear.data(), kPuffW, kPuffH);
    EXPECT_TRUE(none.left >= none.right || none.top >= none.bottom);
    // At the most pixels a look may cost, looked over; one row more, always the whole picture.
    struct Size {
        int width, height;
        bool looked;
    };
    const int side = 256;
    static_assert(int64_t{side} * side == ClearMargins::kMostPixels);
    for (const Size& size : {Size{side, side, true}, Size{side, side + 1, false}}) {
        std::vector<uint32_t> large(static_cast<size_t>(size.width) * size.height, 0u);
        large[static_cast<size_t>(size.width) + 1] = 0xFF000000u;
        const ClearMargins::Box box = margins.find(0, 0, large.data(), size.width, size.height);
        if (size.looked)
            expectBox(box, 1, 1, 2, 2);
        else
            expectBox(box, 0, 0, size.width, size.height);
    }
    const std::vector<uint32_t> large(static_cast<size_t>(side) * (side + 1), 0u);
    margins.find(8, 1, large.data(), side, side + 1);
    margins.beginFrame(2);
    expectBox(margins.find(8, 1, large.data(), side, side + 1), 0, 0, side, side + 1);
}

TEST(ClearMargins, TheLeastRecentlyDrawnPictureMakesRoom) {
    const auto pixels = puff();
    ClearMargins margins;
    margins.beginFrame(1);
    for (uint64_t serial = 1; serial <= ClearMargins::kPictures; ++serial)
        margins.find(serial, 1, pixels.data(), kPuffW, kPuffH);
    margins.beginFrame(2);
    for (uint64_t serial = 2; serial <= ClearMargins::kPictures; ++serial)
        expectBox(margins.find(serial, 1, pixels.data(), kPuffW, kPuffH), 9, 4, 20, 22);
    // Picture 1 was drawn least lately: a newcomer takes its place, and it is seen afresh.
    margins.find(100, 1, pixels.data(), kPuffW, kPuffH);
    expectBox(margins.find(2, 1, pixels.data(), kPuffW, kPuffH), 9, 4, 20, 22);
    expectBox(margins.find(1, 1, pixels.data(), kPuffW, kPuffH), 0, 0, kPuffW, kPuffH);
}

} // namespace
