/*
 * Exercises cutting pictures, regions, single frames and atlas entries into equal tiles. The usual
 * path is a graphic, a tile size and perhaps a region or spacing going in, and a collection coming
 * out whose numCols, numRows and frames list describe the grid row by row. Repeated calls with
 * equal arguments must return the same collection, while other spacing must not. Further tests
 * regroup existing frames into a single row, where one parent graphic and one common size are
 * required. Inputs that cannot be served give null, except a picture smaller than a tile, which
 * gives an empty grid.
 */
#include "engine/graphics/frames/FeTileFrames.h"

#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeAtlasFrames.h"
#include "engine/graphics/frames/FeFrame.h"
#include "tests/engine/graphics/GraphicsFixture.h"

namespace {

using feather::FeGraphic;
using feather::FePoint;
using feather::FeRect;
using feather::FeTileFrames;
using qvtest::GraphicsTest;

using FeTileFramesTest = GraphicsTest;

// The picture size, tile size and spacing go in; cols and rows are the expected answer. A tile
// size of 0 on an axis means the full extent of the picture on that axis.
struct GridCase {
    const char* name;
    int width, height;
    double tileW, tileH, spaceX, spaceY;
    int cols, rows;
};

class TileGridTest : public GraphicsTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(TileGridTest, CutsTheExpectedGrid) {
    const GridCase& c = GetParam();
    auto g = FeGraphic::fromRectangle(c.width, c.height, 0xFFFFFFFFu);
    auto tiles = FeTileFrames::fromGraphic(g, FePoint::weak(c.tileW, c.tileH), nullptr,
                                           FePoint::weak(c.spaceX, c.spaceY));
    // Holds for the TooSmall case as well: no tile fits, yet the result is a collection with no
    // frames and not null.
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->numCols, c.cols);
    EXPECT_EQ(tiles->numRows, c.rows);
    EXPECT_EQ(tiles->get_numFrames(), c.cols * c.rows);
}

// Spacing counts only between tiles: 16 + 1 + 16 + 1 + 16 = 50, so Spaced fits three columns with
// no gap after the last. ZeroWidth takes all 50 pixels as one column and 32 / 16 = 2 rows.
INSTANTIATE_TEST_SUITE_P(Grids, TileGridTest,
                         ::testing::Values(GridCase{"Plain", 64, 32, 16, 16, 0, 0, 4, 2},
                                           GridCase{"Spaced", 50, 16, 16, 16, 1, 0, 3, 1},
                                           GridCase{"ZeroWidth", 50, 32, 0, 16, 0, 0, 1, 2},
                                           GridCase{"TooSmall", 8, 8, 16, 16, 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeTileFramesTest, TilesAreNumberedRowByRow) {
    auto g = FeGraphic::fromRectangle(64, 32, 0xFFFFFFFFu);
    auto tiles = FeTileFrames::fromGraphic(g, FePoint::weak(16, 16));
    // With four columns, column 1 of row 1 is index 1 * 4 + 1 = 5, which starts at x 16, y 16.
    EXPECT_EQ(tiles->getByTilePosition(1, 1), tiles->frames[5]);
    EXPECT_DOUBLE_EQ(tiles->frames[5]->frame->x, 16);
    EXPECT_DOUBLE_EQ(tiles->frames[5]->frame->y, 16);
    EXPECT_EQ(tiles->getByTilePosition(-1, 0), nullptr);
    // Rows run from 0 to 1 here, so row 2 is the first one outside the grid.
    EXPECT_EQ(tiles->getByTilePosition(0, 2), nullptr);
}

TEST_F(FeTileFramesTest, SameGridGivesSameCollectionAndOtherSpacingANewOne) {
    auto g = FeGraphic::fromRectangle(64, 32, 0xFFFFFFFFu);
    auto first = FeTileFrames::fromGraphic(g, FePoint::weak(16, 16));
    EXPECT_EQ(FeTileFrames::fromGraphic(g, FePoint::weak(16, 16)), first);
    EXPECT_NE(FeTileFrames::fromGraphic(g, FePoint::weak(16, 16), nullptr, FePoint::weak(1, 1)), first);
}

// The size and region are changed in place, so callers who reuse them see the adjusted values. The
// size 15.7 by 15.2 becomes 15 by 15, and the missing width becomes 64 - 8 = 56. Then 56 / 15
// leaves three whole columns and 11 pixels unused.
TEST_F(FeTileFramesTest, CallerValuesAreCompletedAndFlooredInPlace) {
    auto g = FeGraphic::fromRectangle(64, 32, 0xFFFFFFFFu);
    FePoint* size = FePoint::get(15.7, 15.2);
    FeRect* region = FeRect::get(8, 0, 0, 32);
    auto tiles = FeTileFrames::fromGraphic(g, size, region);
    EXPECT_DOUBLE_EQ(size->x, 15);
    EXPECT_DOUBLE_EQ(size->y, 15);
    EXPECT_DOUBLE_EQ(region->width, 56);
    EXPECT_EQ(tiles->numCols, 3);
    size->put();
    region->put();
}

TEST_F(FeTileFramesTest, FramesOfTwoGraphicsGiveNoCollection) {
    // The two rectangles differ in colour, so they are separate graphics even though their sizes
    // match.
    auto a = FeTileFrames::fromGraphic(FeGraphic::fromRectangle(32, 16, 0xFFFFFFFFu), FePoint::weak(16, 16));
    auto b = FeTileFrames::fromGraphic(FeGraphic::fromRectangle(32, 16, 0xFF000000u), FePoint::weak(16, 16));
    // A collection has a single parent graphic, so frames of two parents cannot be joined even
    // when their sizes agree.
    EXPECT_EQ(FeTileFrames::fromFrames({a->frames[0], b->frames[0]}), nullptr);
}

// Each collection owns what it holds: destroying one leaves the other's frames usable.
TEST_F(FeTileFramesTest, FromFramesDoesNotShareFrameObjects) {
    auto g = FeGraphic::fromRectangle(32, 16, 0xFFFFFFFFu);
    auto source = FeTileFrames::fromGraphic(g, FePoint::weak(16, 16));
    // Named before regrouping, so that the lookup below shows the name travelling with the copied
    // frame.
    source->frames[1]->name = "b";
    auto row = FeTileFrames::fromFrames({source->frames[0], source->frames[1]});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->numCols, 2);
    EXPECT_EQ(row->getByName("b"), row->frames[1]);
    // If the row held the source's own frame objects, this would destroy them too and the checks
    // below would fail.
    source->destroy();
    EXPECT_FALSE(row->frames[1]->isDestroyed());
    EXPECT_DOUBLE_EQ(row->frames[1]->frame->x, 16);
}

TEST_F(FeTileFramesTest, TilesOfAFrameKeepTheirOwnRegion) {
    auto g = FeGraphic::fromRectangle(64, 32, 0xFFFFFFFFu);
    auto whole = FeTileFrames::fromGraphic(g, FePoint::weak(32, 32));
    auto frame = whole->frames[1];
    auto tiles = FeTileFrames::fromFrame(frame, FePoint::weak(16, 16));
    ASSERT_EQ(tiles->get_numFrames(), 4);
    // The second 32 pixel frame starts at x 32. Its four tiles are numbered row by row, so index 3
    // is the lower right one at 32 + 16 = 48.
    EXPECT_DOUBLE_EQ(tiles->frames[3]->frame->x, 48);
    // The region must be a separate object, or a change to the collection's region would also move
    // the source frame.
    EXPECT_NE(tiles->region.get(), frame->frame.get());
    // The lookup goes by value, so the separate region does not stop a repeated call from finding
    // the collection.
    EXPECT_EQ(FeTileFrames::fromFrame(frame, FePoint::weak(16, 16)), tiles);
}

TEST_F(FeTileFramesTest, CourtTilesSitInsideTheirBorders) {
    const std::string id = "assets/images/tiles.png";
    auto tiles = FeTileFrames::fromBitmapAddSpacesAndBorders(id, FePoint::weak(16, 16), FePoint::weak(1, 1),
                                                             FePoint::weak(1, 1));
    ASSERT_NE(tiles, nullptr);
    ASSERT_EQ(tiles->get_numFrames(), 2);
    for (int i = 0; i < 2; ++i) {
        auto frame = tiles->getByTilePosition(i, 0);
        ASSERT_NE(frame, nullptr);
        // Each tile takes 16 pixels plus a border of 1 on both sides plus 1 of spacing, a stride
        // of 19. The interiors therefore start at x 1 and x 20.
        EXPECT_DOUBLE_EQ(frame->frame->x, 1 + i * 19);
        EXPECT_DOUBLE_EQ(frame->frame->y, 1);
        EXPECT_DOUBLE_EQ(frame->frame->width, 16);
        EXPECT_DOUBLE_EQ(frame->sourceSize->x, 16);
        EXPECT_DOUBLE_EQ(frame->offset->x, 0);
        // The interior holds the source tile's pixels.
        EXPECT_EQ(tiles->parent->bitmap->getPixel32(static_cast<int>(frame->frame->x), 1), code(i * 16, 0));
    }
    EXPECT_EQ(tiles->getByTilePosition(1, 0), tiles->frames[1]);
    EXPECT_EQ(tiles->numCols, 2);
    auto again = FeTileFrames::fromBitmapAddSpacesAndBorders(id, FePoint::weak(16, 16), FePoint::weak(1, 1),
                                                             FePoint::weak(1, 1));
    EXPECT_EQ(again, tiles);
    // The key carries tile size, spacing and border, so the same image prepared with other values
    // gets an entry of its own.
    EXPECT_NE(cache().get(id + "_FrameSize:16_16_Spaces:1_1_Border:1_1"), nullptr);
}

TEST_F(FeTileFramesTest, MissingSourceGivesNothing) {
    EXPECT_EQ(FeTileFrames::fromBitmapAddSpacesAndBorders(std::string("assets/images/nope.png"),
                                                          FePoint::weak(8, 8)),
              nullptr);
}

} // namespace

namespace {

// Builds an atlas over a plain 64 by 16 sheet. Each line of the description reads as name = x y
// width height, so the rectangles have to fit that sheet.
std::shared_ptr<feather::FeAtlasFrames> prefixAtlas(const char* description) {
    auto sheet = std::make_shared<platform::BitmapData>(64, 16, true, 0xFFFFFFFFu);
    return feather::FeAtlasFrames::fromSpriteSheetPacker(sheet, std::string(description));
}

} // namespace

TEST_F(FeTileFramesTest, AtlasFramesByPrefixFormOneRowInNumberOrder) {
    // The entries are listed out of order on purpose. Sorting by number gives 1, 2, 10 and so x 0,
    // 16, 32, whereas sorting the names as text would put walk10 before walk2. The run1 entry must
    // be left out.
    auto atlas = prefixAtlas("walk10.png = 32 0 8 8\nrun1.png = 0 8 8 8\nwalk2.png = 16 0 8 8\n"
                             "walk1.png = 0 0 8 8");
    ASSERT_NE(atlas, nullptr);
    auto row = FeTileFrames::fromAtlasByPrefix(atlas, "walk");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->numRows, 1);
    ASSERT_EQ(row->numCols, 3);
    const double expectedX[] = {0, 16, 32};
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(row->getByTilePosition(i, 0)->frame->x, expectedX[i]);
    EXPECT_EQ(row->getByName("walk10.png"), row->frames[2]);
    EXPECT_DOUBLE_EQ(row->tileSize->x, 8);
}

// Prefix b matches no frame, prefix a matches one 8 by 8 and one 4 by 8 frame, and the last call
// has no atlas at all. All three end in null, so callers need only one check.
TEST_F(FeTileFramesTest, AtlasPrefixWithoutMatchOrOfMixedSizesGivesNothing) {
    auto atlas = prefixAtlas("a1 = 0 0 8 8\na2 = 8 0 4 8");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(FeTileFrames::fromAtlasByPrefix(atlas, "b"), nullptr);
    EXPECT_EQ(FeTileFrames::fromAtlasByPrefix(atlas, "a"), nullptr); // fromFrames refuses mixed sizes
    EXPECT_EQ(FeTileFrames::fromAtlasByPrefix(nullptr, "a"), nullptr);
}
