#include "engine/tile/GraphicAuto.h"

#include <gtest/gtest.h>

#include "TilemapFixtures.h"
#include "engine/core/loop/FeState.h"
#include "engine/tile/FeTilemap.h"
#include "engine/tile/GraphicAutoAlt.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/EngineHarness.h"

using namespace feather;

TEST(GraphicAuto, SheetsLoadWhateverSizeIsAsked) {
    auto harness = qvtest::EngineHarness::bootEngine([] { return std::make_shared<FeState>(); });
    // The sheets are embedded pictures found by their classes' resource names, not assets of a library.
    auto sheet = GraphicAuto::create(3, 3);
    ASSERT_EQ(sheet->width, 128);
    ASSERT_EQ(sheet->height, 8);
    EXPECT_EQ(sheet->getPixel32(0, 0), 0u);               // tile 0: open corner
    EXPECT_EQ(sheet->getPixel32(1, 1), 0xFF5E5E5Eu);      // tile 0: grey box
    EXPECT_EQ(sheet->getPixel32(15 * 8, 0), 0xFF000000u); // tile 15: plain black
    auto alt = GraphicAutoAlt::create(0, 0);
    EXPECT_EQ(alt->getPixel32(8 + 0, 6), 0xFF5E5E5Eu); // tile 1: bottom-left inner corner
    EXPECT_EQ(alt->getPixel32(8 + 1, 1), 0xFF000000u);

    // An auto-tiled map takes the sheet as its tiles: 16 frames from index 1.
    FeTilemap map;
    map.loadMapFromArray({1, 1, 0, 1}, 2, 2, sheet, 0, 0, FeTilemapAutoTiling::AUTO);
    EXPECT_EQ(tiletest::tileObjectCount(map), 17);
    EXPECT_DOUBLE_EQ(map.get_width() / map.widthInTiles, 8);
    EXPECT_EQ(*map.getData(), (std::vector<int32_t>{12, 16, 0, 8}));
}
