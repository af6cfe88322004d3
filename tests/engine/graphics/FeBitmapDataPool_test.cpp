/*
 * Exercises the pool of spare bitmaps: put hands one in, get takes out a fitting one or makes a
 * new one, and length counts the spares. The pool is static and outlives a test, so the fixture
 * tears the engine down on both sides of each. Bitmaps are compared by pointer, which tells a
 * reused one from a new one.
 */
#include "engine/graphics/FeBitmapDataPool.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/math/FeDebugPoison.h"
#include "platform/drawing/BitmapData.h"

namespace {

using feather::FeBitmapDataPool;
using platform::BitmapData;

class FeBitmapDataPoolTest : public ::testing::Test {
protected:
    void SetUp() override { feather::FeG::teardown(); }
    void TearDown() override { feather::FeG::teardown(); }
    // The green fill marks a bitmap made here, since one newly made by the pool is white by
    // default.
    static std::shared_ptr<BitmapData> make(int w, int h, bool transparent = true) {
        return std::make_shared<BitmapData>(w, h, transparent, 0xFF00FF00u);
    }
};

TEST_F(FeBitmapDataPoolTest, EmptyPoolMakesNewBitmaps) {
    auto white = FeBitmapDataPool::get(10, 10);
    EXPECT_EQ(white->width, 10);
    EXPECT_EQ(white->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(FeBitmapDataPool::get(10, 10, true, 0u)->getPixel32(0, 0), 0u);
}

TEST_F(FeBitmapDataPoolTest, LargerBitmapsServeSmallerAsksUnlessExact) {
    auto big = make(32, 32);
    FeBitmapDataPool::put(big);
    // The last argument asks for the exact size, so the 32 by 32 spare is passed over and stays in
    // the pool.
    auto exact = FeBitmapDataPool::get(16, 16, true, std::nullopt, true);
    EXPECT_NE(exact, big);
    EXPECT_EQ(FeBitmapDataPool::length, 1);
    auto blue = FeBitmapDataPool::get(16, 16, true, 0xFF0000FFu);
    EXPECT_EQ(blue, big);
    EXPECT_EQ(FeBitmapDataPool::length, 0);
    EXPECT_EQ(blue->getPixel32(15, 15), 0xFF0000FFu);
    // Only the 16 by 16 area asked for is filled. The rest of the larger bitmap keeps its old
    // pixels.
    EXPECT_EQ(blue->getPixel32(16, 16), 0xFF00FF00u);
}

TEST_F(FeBitmapDataPoolTest, TransparencyMustMatchAndNewestWins) {
    auto opaque = make(8, 8, false);
    FeBitmapDataPool::put(opaque);
    EXPECT_NE(FeBitmapDataPool::get(8, 8, true), opaque);
    auto first = make(8, 8), second = make(8, 8);
    FeBitmapDataPool::put(first);
    FeBitmapDataPool::put(second);
    EXPECT_EQ(FeBitmapDataPool::get(8, 8), second);
}

TEST_F(FeBitmapDataPoolTest, EvictionDisposesTheOldest) {
    std::vector<std::shared_ptr<BitmapData>> bitmaps;
    // The ninth put exceeds the limit of eight and pushes out bitmaps[0]. The vector keeps its own
    // references, so disposal can still be checked afterwards.
    for (int i = 0; i < 9; ++i) {
        bitmaps.push_back(make(4, 4));
        FeBitmapDataPool::put(bitmaps.back());
    }
    EXPECT_EQ(FeBitmapDataPool::length, 8);
    EXPECT_TRUE(bitmaps[0]->isDisposed());
    // Lowering the limit evicts at once, oldest first: of the spares 1 to 8, 1 to 5 go and 6 to 8
    // stay.
    FeBitmapDataPool::set_maxLength(3);
    EXPECT_EQ(FeBitmapDataPool::length, 3);
    EXPECT_TRUE(bitmaps[5]->isDisposed());
    EXPECT_FALSE(bitmaps[6]->isDisposed());
    FeBitmapDataPool::clear();
    EXPECT_TRUE(bitmaps[8]->isDisposed());
    EXPECT_EQ(FeBitmapDataPool::length, 0);
}

TEST_F(FeBitmapDataPoolTest, SecondPutOfOneBitmapIsIgnored) {
    auto bmd = make(4, 4);
    FeBitmapDataPool::put(bmd);
    // Held twice, the bitmap could be handed to two callers at once.
    FeBitmapDataPool::put(bmd);
    EXPECT_EQ(FeBitmapDataPool::length, 1);
    EXPECT_EQ(FeBitmapDataPool::get(4, 4), bmd);
    EXPECT_FALSE(bmd->isDisposed());
}

#ifdef FE_POISON_WITH_ASAN
TEST_F(FeBitmapDataPoolTest, PixelsOfASpareBitmapAreUnreadableUntilTakenAgain) {
    auto bmd = make(4, 4);
    FeBitmapDataPool::put(bmd);
    EXPECT_DEATH((void)bmd->getPixel32(1, 1), "use-after-poison");
    EXPECT_EQ(FeBitmapDataPool::get(4, 4), bmd);
    // Taken without a colour, a reused bitmap keeps its old pixels instead of turning white.
    EXPECT_EQ(bmd->getPixel32(1, 1), 0xFF00FF00u);
}
#endif

} // namespace
