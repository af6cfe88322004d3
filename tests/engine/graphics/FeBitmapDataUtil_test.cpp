/*
 * Checks the pixel helpers for bitmaps on small pictures whose results can be worked out by hand:
 * channel arithmetic, spacing and borders for tiles, comparison, colour replacement, rotation
 * sheets and merging. Several helpers answer through their return type as well as its value, so
 * the tests also fix when a null, a number or a bitmap comes back.
 */
#include "engine/graphics/FeBitmapDataUtil.h"

#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "tests/engine/graphics/GraphicsFixture.h"

namespace {

using feather::FeBitmapDataUtil;
using feather::FePoint;
using feather::FeRect;
using platform::BitmapData;
using qvtest::GraphicsTest;

using FeBitmapDataUtilTest = GraphicsTest;

TEST_F(FeBitmapDataUtilTest, ChannelArithmetic) {
    // The difference wraps at 256: 10 - 250 = -240, and -240 + 256 = 16.
    EXPECT_EQ(FeBitmapDataUtil::getDiff(10, 250), 16);
    EXPECT_EQ(FeBitmapDataUtil::getDiff(250, 10), 240);
    // The weight is out of 256 and the result is rounded down: 255 * 128 / 256 = 127.5 gives 127.
    // A weight of 256 yields the first value unchanged.
    EXPECT_EQ(FeBitmapDataUtil::mergeColorComponent(255, 0, 128), 127);
    EXPECT_EQ(FeBitmapDataUtil::mergeColorComponent(77, 200, 256), 77);
}

TEST_F(FeBitmapDataUtilTest, SpacesAndBordersRepeatTheEdges) {
    auto source = grid(32, 16, 16);
    // Two 16-pixel tiles, each with a one-pixel border on both sides, and one gap of a pixel give
    // 2 * 18 + 1 = 37 columns; the single row of tiles gives 16 + 2 = 18 rows.
    auto result = FeBitmapDataUtil::addSpacesAndBorders(source, FePoint::weak(16, 16), FePoint::weak(1, 1),
                                                        FePoint::weak(1, 1));
    ASSERT_EQ(result->width, 37);
    ASSERT_EQ(result->height, 18);
    EXPECT_EQ(result->getPixel32(1, 1), code(0, 0));
    EXPECT_EQ(result->getPixel32(20, 1), code(16, 0));
    // Across the result, column 0 is the first tile's left border, 1 to 16 the tile, 17 its right
    // border, 18 the gap, 19 the second tile's left border, 20 to 35 that tile and 36 its right
    // border.
    for (int y = 1; y <= 16; ++y) {
        EXPECT_EQ(result->getPixel32(0, y), code(0, y - 1));
        EXPECT_EQ(result->getPixel32(17, y), code(15, y - 1));
        EXPECT_EQ(result->getPixel32(18, y), 0u);
        EXPECT_EQ(result->getPixel32(19, y), code(16, y - 1));
        EXPECT_EQ(result->getPixel32(36, y), code(31, y - 1));
    }
    // Rows span the whole width, so corners take the tile's corner pixel and the gap stays clear.
    EXPECT_EQ(result->getPixel32(0, 0), code(0, 0));
    EXPECT_EQ(result->getPixel32(17, 17), code(15, 15));
    EXPECT_EQ(result->getPixel32(18, 0), 0u);
    EXPECT_EQ(result->getPixel32(5, 17), code(4, 15));
}

TEST_F(FeBitmapDataUtilTest, ZeroBorderChangesNothing) {
    auto bmd = grid(8, 8, 8);
    auto before = bmd->clone();
    FeBitmapDataUtil::copyBorderPixels(bmd, 4, 4, 0, 0, 0, 0, 2, 2);
    EXPECT_EQ(std::get<int32_t>(FeBitmapDataUtil::compare(bmd, before)), 0);
}

TEST_F(FeBitmapDataUtilTest, CompareReportsSizesAndDifferences) {
    auto a = std::make_shared<BitmapData>(8, 8, true, 0xFF102030u);
    // The result holds either a number or a bitmap, and std::get throws on the wrong one, so each
    // call also checks the kind of answer. 0 means equal, -3 a different width and -4 a different
    // height.
    EXPECT_EQ(std::get<int32_t>(FeBitmapDataUtil::compare(a, a)), 0);
    auto tall = std::make_shared<BitmapData>(8, 9, true, 0xFF102030u);
    EXPECT_EQ(std::get<int32_t>(FeBitmapDataUtil::compare(a, tall)), -4);
    auto wide = std::make_shared<BitmapData>(9, 8, true, 0xFF102030u);
    EXPECT_EQ(std::get<int32_t>(FeBitmapDataUtil::compare(a, wide)), -3);
    auto b = a->clone();
    b->setPixel32(3, 4, 0x80102030u);
    auto diff = std::get<std::shared_ptr<BitmapData>>(FeBitmapDataUtil::compare(a, b));
    // Where only alpha differs, the pixel is white with the alpha difference: 0xFF - 0x80 = 0x7F.
    EXPECT_EQ(diff->getPixel32(3, 4), 0x7FFFFFFFu);
    EXPECT_EQ(diff->getPixel32(0, 0), 0u);
    b->setPixel32(3, 4, 0xFF1020FFu);
    diff = std::get<std::shared_ptr<BitmapData>>(FeBitmapDataUtil::compare(a, b));
    // Where colours differ, the pixel is opaque with wrapped channel differences: blue 0x30 - 0xFF
    // wraps to 0x31.
    EXPECT_EQ(diff->getPixel32(3, 4), 0xFF000031u);
}

TEST_F(FeBitmapDataUtilTest, ReplaceColorReportsWhatChanged) {
    auto bmd = std::make_shared<BitmapData>(4, 4, true, 0xFF00FF00u);
    EXPECT_EQ(FeBitmapDataUtil::replaceColor(bmd, 0xFFFF0000u, 0xFF0000FFu), nullptr);
    bmd->setPixel32(1, 2, 0xFFFF0000u);
    auto changed = FeBitmapDataUtil::replaceColor(bmd, 0xFFFF0000u, 0xFF0000FFu);
    ASSERT_NE(changed, nullptr);
    // Without a request for positions, a successful replacement returns an empty list. Null, not
    // emptiness, tells that nothing matched.
    EXPECT_TRUE(changed->empty());
    EXPECT_EQ(bmd->getPixel32(1, 2), 0xFF0000FFu);
    auto positions =
        FeBitmapDataUtil::replaceColor(bmd, 0xFF00FF00u, 0xFF000000u, true, FeRect::weak(2, 2, 10, 10));
    // The area from 2, 2 is cut to the 4 by 4 picture, leaving four pixels. Their positions count
    // from the picture's corner, not the area's.
    ASSERT_EQ(positions->size(), 4u);
    EXPECT_DOUBLE_EQ((*positions)[0]->x, 2);
    EXPECT_EQ(bmd->getPixel32(1, 1), 0xFF00FF00u);
    // The points in the list belong to the caller, who gives them back to their pool.
    for (FePoint* p : *positions)
        p->put();
}

TEST_F(FeBitmapDataUtilTest, RotationSheetsHaveTheirCells) {
    auto brush = std::make_shared<BitmapData>(10, 20, true, 0xFFFFFFFFu);
    auto sheet = FeBitmapDataUtil::generateRotations(brush, 16);
    // Sixteen cells in four rows of four, each as wide as the brush's longer side: 4 * 20 = 80.
    // The buffered sheet below has cells of 30, hence 120.
    EXPECT_EQ(sheet->width, 80);
    EXPECT_EQ(sheet->height, 80);
    // The first cell holds the brush upright about the cell's centre.
    EXPECT_EQ(sheet->getPixel32(10, 10), 0xFFFFFFFFu);
    // Upright, the 10-pixel brush covers columns 5 to 14 of its 20-pixel cell, so column 2 is
    // clear.
    EXPECT_EQ(sheet->getPixel32(2, 10), 0u);
    auto buffered = FeBitmapDataUtil::generateRotations(brush, 16, false, true);
    EXPECT_EQ(buffered->width, 120);
}

TEST_F(FeBitmapDataUtilTest, MergeClipsAgainstTheDestination) {
    auto source = std::make_shared<BitmapData>(10, 10, true, 0xFFFFFFFFu);
    auto dest = std::make_shared<BitmapData>(10, 10, true, 0xFF000000u);
    platform::Rectangle rect(0, 0, 10, 10);
    platform::Point at(-5, 0);
    // Clipping rewrites the caller's rectangle and point: the five columns left of the destination
    // are cut from the source, moving rect.x to 5 and at.x to 0. The weights then take red whole,
    // green not at all and half of blue.
    FeBitmapDataUtil::merge(source, rect, dest, at, 256, 0, 128, 256);
    EXPECT_DOUBLE_EQ(rect.x, 5);
    EXPECT_DOUBLE_EQ(rect.width, 5);
    EXPECT_DOUBLE_EQ(at.x, 0);
    EXPECT_EQ(dest->getPixel32(0, 0), 0xFFFF007Fu);
    EXPECT_EQ(dest->getPixel32(5, 0), 0xFF000000u);
}

} // namespace
