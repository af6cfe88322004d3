/*
 * Checks how a tile block sizes itself and paints its bitmap from a tile picture. The fixture puts
 * a 64 by 16 picture of one colour in the library and swaps the shared random generator for one
 * seeded with 7, before any block loads its tiles. TearDown puts the old generator back.
 */
#include "engine/tile/FeTileblock.h"

#include <gtest/gtest.h>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/math/FeRandom.h"
#include "platform/drawing/BitmapData.h"
#include "tests/engine/objects/FeSpriteFixture.h"

using namespace feather;

namespace {

class TileblockTest : public qvtest::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        savedRandom = FeG::random;
        FeG::random = std::make_shared<FeRandom>(7);
        library->pictures["blocks.png"] = std::make_shared<platform::BitmapData>(64, 16, true, 0xFF336699u);
    }
    void TearDown() override {
        FeG::random = savedRandom;
        SpriteTest::TearDown();
    }
    std::shared_ptr<FeRandom> savedRandom;
};

} // namespace

TEST_F(TileblockTest, WidthGrowsToWholeTilesAndEveryCellIsFilled) {
    auto block = std::make_shared<FeTileblock>(0, 0, 100, 32);
    EXPECT_FALSE(block->active);
    block->loadTiles(std::string("blocks.png"));
    // With 16-pixel tiles, 100 is rounded up to 7 * 16 = 112. Pixel (105, 20) lies beyond the
    // requested width and in the second row of tiles, so it shows that the added column was
    // painted too.
    EXPECT_DOUBLE_EQ(block->get_width(), 112);
    ASSERT_NE(block->graphic, nullptr);
    EXPECT_EQ(block->graphic->bitmap->width, 112);
    EXPECT_EQ(block->graphic->bitmap->getPixel32(105, 20), 0xFF336699u);
    block->destroy();
}

TEST_F(TileblockTest, WholeTilesKeepTheBitmapAndUnknownSourcesChangeNothing) {
    auto block = std::make_shared<FeTileblock>(0, 0, 96, 16);
    auto before = block->graphic;
    block->loadTiles(std::string("no such picture"));
    block->setTile(0, 0, 1); // never loaded: nothing to stamp
    block->loadTiles(std::string("blocks.png"));
    // A width of 96 is already 6 * 16, so the same graphic object must survive the load.
    EXPECT_EQ(block->graphic, before);
    EXPECT_DOUBLE_EQ(block->get_width(), 96);
    block->destroy();
}
