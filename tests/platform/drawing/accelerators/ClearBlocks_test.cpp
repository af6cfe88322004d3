#include "platform/drawing/accelerators/ClearBlocks.h"
#include <gtest/gtest.h>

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
