#include "platform/drawing/accelerators/ClearBlocks.h"
#include "tests/support/AllocationCounter.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using platform::ClearBlocks;

namespace {

constexpr int kW = 600, kH = 500;

// Clear everywhere (in colours that must not count) but for a barely visible pixel, a run across three
// blocks and the last pixel of the last, narrower block.
std::vector<uint32_t> sparsePixels() {
    std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH, 0x00FFFFFFu);
    pixels[3 * kW + 70] = 0x01000000u;
    for (int x = 120; x < 200; ++x)
        pixels[10 * kW + x] = 0xFF343533u;
    pixels[static_cast<size_t>(kH) * kW - 1] = 0x80FF0000u;
    return pixels;
}

TEST(ClearBlocks, APictureIsLookedOverOnceItComesBackUnchangedInALaterFrame) {
    const auto pixels = sparsePixels();
    ClearBlocks blocks;
    blocks.beginFrame(1);
    EXPECT_EQ(blocks.find(7, 1, pixels.data(), kW, kH), nullptr);
    EXPECT_EQ(blocks.find(7, 1, pixels.data(), kW, kH), nullptr);
    blocks.beginFrame(2);
    const ClearBlocks::Map* map = blocks.find(7, 1, pixels.data(), kW, kH);
    ASSERT_NE(map, nullptr);
    const int blocksToARow = (kW + ClearBlocks::kBlock - 1) / ClearBlocks::kBlock;
    std::vector<std::pair<int, int>> held;
    for (int y = 0; y < kH; ++y)
        for (int b = 0; b < blocksToARow; ++b)
            if (map->any(y, b)) held.emplace_back(y, b);
    const std::vector<std::pair<int, int>> expected = {{3, 1}, {10, 1}, {10, 2}, {10, 3}, {kH - 1, 9}};
    EXPECT_EQ(held, expected);
    // The same map for the rest of the frame and the next.
    EXPECT_EQ(blocks.find(7, 1, pixels.data(), kW, kH), map);
    blocks.beginFrame(3);
    EXPECT_EQ(blocks.find(7, 1, pixels.data(), kW, kH), map);
}

// A picture whose maker marks its blocks as it makes it (a stretch) is known from that frame, by what was
// marked, and forgotten as any other; one too small for a map gets none.
TEST(ClearBlocks, APictureMarkedAsItIsMadeIsKnownFromItsFirstFrame) {
    const auto pixels = sparsePixels();
    ClearBlocks blocks;
    blocks.beginFrame(1);
    EXPECT_EQ(blocks.made(8, 1, 512, 511), nullptr);
    EXPECT_NE(blocks.made(8, 1, 512, 512), nullptr);
    ClearBlocks::Map* marked = blocks.made(9, 1, kW, kH);
    ASSERT_NE(marked, nullptr);
    ASSERT_EQ(marked->bits.size(), static_cast<size_t>(kH));
    EXPECT_EQ(std::count(marked->bits.begin(), marked->bits.end(), 0u), kH);
    marked->bits[4] = 0b100;
    const ClearBlocks::Map* map = blocks.find(9, 1, pixels.data(), kW, kH);
    ASSERT_EQ(map, marked);
    EXPECT_TRUE(map->any(4, 2));
    EXPECT_FALSE(map->any(10, 1));
    blocks.beginFrame(2);
    blocks.beginFrame(3);
    EXPECT_EQ(blocks.find(9, 1, pixels.data(), kW, kH), nullptr);
}

TEST(ClearBlocks, AChangedPictureIsLookedOverAgainAndAnUnusedOneForgotten) {
    auto pixels = sparsePixels();
    ClearBlocks blocks;
    blocks.beginFrame(1);
    blocks.find(7, 1, pixels.data(), kW, kH);
    blocks.beginFrame(2);
    ASSERT_NE(blocks.find(7, 1, pixels.data(), kW, kH), nullptr);
    pixels[0] = 0xFF000000u;
    EXPECT_EQ(blocks.find(7, 2, pixels.data(), kW, kH), nullptr);
    blocks.beginFrame(3);
    const ClearBlocks::Map* map = blocks.find(7, 2, pixels.data(), kW, kH);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->any(0, 0));
    // A frame without it, and it is a new picture again.
    blocks.beginFrame(4);
    blocks.beginFrame(5);
    EXPECT_EQ(blocks.find(7, 2, pixels.data(), kW, kH), nullptr);
}

// Pictures that come and go (an aim line shown while a bird charges, a picture redrawn as another) take
// the room of maps forgotten before them: once as many have been drawn at once as ever, none builds
// anything, and each is still looked over afresh.
TEST(ClearBlocks, PicturesComingAndGoingTakeTheRoomOfForgottenMapsAndBuildNothing) {
    auto pixels = sparsePixels();
    ClearBlocks blocks;
    uint64_t frame = 0;
    // Two pictures at once for two frames each, then a frame with neither, which forgets both.
    auto comeAndGo = [&](uint64_t firstSerial) {
        for (int shown = 0; shown < 2; ++shown) {
            blocks.beginFrame(++frame);
            for (uint64_t serial = firstSerial; serial < firstSerial + 2; ++serial)
                blocks.find(serial, 1, pixels.data(), kW, kH);
        }
        blocks.beginFrame(++frame);
        blocks.beginFrame(++frame);
    };
    comeAndGo(10);
    pixels[0] = 0xFF000000u;
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        comeAndGo(20);
        comeAndGo(30);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    blocks.beginFrame(++frame);
    EXPECT_EQ(blocks.find(40, 1, pixels.data(), kW, kH), nullptr);
    blocks.beginFrame(++frame);
    const ClearBlocks::Map* map = blocks.find(40, 1, pixels.data(), kW, kH);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->any(0, 0)) << "looked over afresh, not read from the map whose room it took";
    EXPECT_FALSE(map->any(1, 0));
}

TEST(ClearBlocks, SmallPicturesAndPicturesOfNoKnownIdentityAreNeverLookedOver) {
    const std::vector<uint32_t> small(256 * 256, 0u);
    const auto pixels = sparsePixels();
    ClearBlocks blocks;
    for (uint64_t frame = 1; frame <= 3; ++frame) {
        blocks.beginFrame(frame);
        EXPECT_EQ(blocks.find(8, 1, small.data(), 256, 256), nullptr);
        EXPECT_EQ(blocks.find(0, 1, pixels.data(), kW, kH), nullptr);
    }
}

} // namespace
