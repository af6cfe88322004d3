/*
 * Checks how a tilemap turns CSV text, pictures and arrays into one row-major vector of tile
 * indices, and how later edits, remapping and queries treat that vector. Tests on real maps build
 * an FeTilemap directly or through mapOf, load it, then compare the cells, the dimensions or the
 * tile objects, which hold visibility, collision flags and callbacks per tile index. CSV parsing
 * and auto-tiling run as parameterized tables, where each row is a named case. Two settings depend
 * on order: custom mappings must be set before the load that applies them, and getData hands out
 * the live vector, so a write through it shows in later reads.
 */
#include "engine/tile/FeBaseTilemap.h"

#include <gtest/gtest.h>

#include "TilemapFixtures.h"
#include "engine/core/base/FeError.h"
#include "platform/drawing/BitmapData.h"

using namespace feather;
using tiletest::firstCollidingIndex;
using tiletest::firstDrawnIndex;
using tiletest::mapOf;
using tiletest::sheet;
using tiletest::tileObjectCount;

namespace {

// Copies the cells, so a comparison works on a snapshot and not on the vector the map shares. The
// pointer is dereferenced unchecked, so the map must have been loaded first.
std::vector<int32_t> data(FeTilemap& map) {
    return *map.getData();
}

// Runs a load that is expected to fail and returns the message. An empty result means that no
// Error was thrown; an exception of another type leaves the helper and fails the calling test.
std::string loadError(const std::string& csv) {
    FeTilemap map;
    try {
        map.loadMapFromCSV(csv, sheet(4));
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

} // namespace

struct CsvCase {
    const char* name;
    const char* text;
    // Expected dimensions after the load. Their product has to match the number of cells, since
    // the test also compares totalTiles with cells.size().
    int32_t width;
    int32_t height;
    std::vector<int32_t> cells;
};

class CsvLoad : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvLoad, ReadsRowsAndCells) {
    const auto& c = GetParam();
    FeTilemap map;
    map.loadMapFromCSV(c.text, sheet(4));
    EXPECT_EQ(map.widthInTiles, c.width);
    EXPECT_EQ(map.heightInTiles, c.height);
    EXPECT_EQ(data(map), c.cells);
    EXPECT_EQ(map.totalTiles, static_cast<int32_t>(c.cells.size()));
}

// The first line fixes the width, so in LongerSecondLine the text "3,0,1,1" is cut to 3,0. Blank
// lines, a trailing comma and whitespace around a line break add no cells, and a lone carriage
// return ends a line too. In CellForms -5 becomes 0, 0x1F is read as hexadecimal 31, and 12abc
// stops at the first non-digit and gives 12. A bare 0x counts as 0, and a decimal too large for
// int32_t stays at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvLoad,
    ::testing::Values(CsvCase{"TrailingComma", "1,2,3,\n4,5,6", 3, 2, {1, 2, 3, 4, 5, 6}},
                      CsvCase{"BlankLineAndSpacesAtBreak", "1,2\n\n  3,0", 2, 2, {1, 2, 3, 0}},
                      CsvCase{"CrLfAndTabs", "1,2\t\r\n\t3,0\r4,4", 2, 3, {1, 2, 3, 0, 4, 4}},
                      CsvCase{"CellForms", "-5, 7,0x1F,12abc", 4, 1, {0, 7, 31, 12}},
                      CsvCase{"HexPrefixAlone", "0x,0XfF", 2, 1, {0, 255}},
                      CsvCase{"SaturatesDecimal", "99999999999", 1, 1, {2147483647}},
                      CsvCase{"LongerSecondLine", "1,2\n3,0,1,1", 2, 2, {1, 2, 3, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows and columns in the message count from 0. The first line sets a width of 3, so the short
// line "4,5" lacks column 2 and the absent cell is quoted as "null". The quoted text keeps its
// leading space, as " x" shows.
TEST(CsvLoadErrors, CellErrorsNameRowColumnAndText) {
    EXPECT_EQ(loadError("1,2,3\n4,5"), "String in row 1, column 2 is not a valid integer: \"null\"");
    EXPECT_EQ(loadError("a,1"), "String in row 0, column 0 is not a valid integer: \"a\"");
    EXPECT_EQ(loadError("1,2\n3, x"), "String in row 1, column 1 is not a valid integer: \" x\"");
}

TEST(CsvLoadErrors, FailedLoadLeavesTheMapAsItWas) {
    FeTilemap map;
    map.loadMapFromCSV("1,2\n3,0", sheet(4));
    auto before = map.getData();
    // The first line is valid and three cells wide, and the error comes only at row 1, column 1. A
    // load that stored its width or cells while still parsing would leave 3 here instead of 2.
    EXPECT_THROW(map.loadMapFromCSV("1,1,1\n1,oops,1", sheet(4)), Error);
    // Compares the pointers, not the contents: the failed load must not even swap in an equal
    // vector.
    EXPECT_EQ(map.getData(), before);
    EXPECT_EQ(data(map), (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_EQ(map.widthInTiles, 2);
    EXPECT_EQ(map.heightInTiles, 2);
}

TEST(Loading, FromAPictureOneCellPerPixel) {
    auto picture = std::make_shared<platform::BitmapData>(3, 2, true, 0xFFFFFFFFu);
    picture->setPixel32(0, 0, 0xFF000000u);
    picture->setPixel32(2, 1, 0x80000000u); // alpha does not matter
    FeTilemap map;
    // Without inversion a black pixel becomes tile 1 and another colour becomes 0, hence the ones
    // at cells 0 and 5.
    map.loadMapFromGraphic(picture, false, 1, nullptr, sheet(4));
    EXPECT_EQ(map.widthInTiles, 3);
    EXPECT_EQ(data(map), (std::vector<int32_t>{1, 0, 0, 0, 0, 1}));
    // Inverted and at scale 2, each pixel covers 2 by 2 cells, so the map grows to 6 by 4. Cell
    // (0, 1) still belongs to the black pixel (0, 0) and reads 0, while cell (2, 1) belongs to the
    // white pixel (1, 0) and reads 1.
    map.loadMapFromGraphic(picture, true, 2, nullptr, sheet(4));
    EXPECT_EQ(map.widthInTiles, 6);
    EXPECT_EQ(map.heightInTiles, 4);
    EXPECT_EQ(map.getTile(0, 1), 0);
    EXPECT_EQ(map.getTile(2, 1), 1);
    picture->setPixel32(1, 0, 0xFFFF0000u);
    // With a colour list, a pixel's tile is the position of its colour in the list: black gives 0
    // and white gives 1.
    std::vector<int32_t> colours{static_cast<int32_t>(0xFF000000u), static_cast<int32_t>(0xFFFFFFFFu)};
    map.loadMapFromGraphic(picture, false, 1, &colours, sheet(4));
    EXPECT_EQ(data(map), (std::vector<int32_t>{0, 0, 1, 1, 1, 0})); // red is unmapped: -1 reads as 0
    // The load strips the alpha bits in the caller's own vector, so the list passed in is changed.
    EXPECT_EQ(colours[1], 0xFFFFFF);
    // A picture that can't be found raises no error here and leaves the previous map in place.
    map.loadMapFromGraphic(std::string("no such picture"), false, 1, nullptr, sheet(4));
    EXPECT_EQ(map.widthInTiles, 3);
}

TEST(Loading, ArrayIsCopiedAndIndicesAreBounded) {
    std::vector<int32_t> cells{1, 0, 2, 3};
    FeTilemap map;
    // The starting index of -3 is treated as 0, so no extra tile objects are placed before the
    // frames. The last two arguments, 5 and 6, are the first drawn and the first colliding index.
    map.loadMapFromArray(cells, 2, 2, sheet(8), 16, 16, std::nullopt, -3, 5, 6);
    cells[0] = 7;
    EXPECT_EQ(map.getTile(0, 0), 1);
    EXPECT_EQ(tileObjectCount(map), 8); // the 8 frames and no index below the first
    EXPECT_EQ(firstDrawnIndex(map), 5);
    EXPECT_EQ(firstCollidingIndex(map), 6);
}

TEST(Loading, AutoTilingForcesTheThresholdsToOne) {
    FeTilemap map;
    // The requested 0, 5 and 6 are all overridden, because auto-tiling writes values from 1 to 16
    // for filled cells and 0 for empty ones. Keeping 5 and 6 would hide the low values and let
    // things pass through them.
    map.loadMapFromArray({1, 1}, 2, 1, sheet(16, 8), 8, 8, FeTilemapAutoTiling::AUTO, 0, 5, 6);
    EXPECT_EQ(firstDrawnIndex(map), 1);
    EXPECT_EQ(firstCollidingIndex(map), 1);
    EXPECT_EQ(tileObjectCount(map), 16 + 1); // the 16 frames after one index below the first
    EXPECT_EQ(map.auto_, FeTilemapAutoTiling::AUTO);
}

TEST(Loading, TileSizeFallsBackToTheGraphicHeight) {
    FeTilemap map;
    map.loadMapFromArray({1}, 1, 1, sheet(4, 8));
    EXPECT_DOUBLE_EQ(map.get_width(), 8); // one tile
    EXPECT_DOUBLE_EQ(map.get_height(), 8);
    // When only a width is given, the height follows it, so the tile becomes 4 by 4 although the
    // sheet was made with 8.
    map.loadMapFromArray({1}, 1, 1, sheet(4, 8), 4);
    EXPECT_DOUBLE_EQ(map.get_width(), 4);
    EXPECT_DOUBLE_EQ(map.get_height(), 4);
}

// Both thresholds are inclusive: with 3 and 5, tile 3 is the first visible one and tile 5 the
// first that collides.
TEST(Loading, ThresholdsDecideVisibilityAndCollision) {
    FeTilemap map;
    // 8 tiles, starting index 1: 9 tile objects.
    map.loadMapFromArray({1}, 1, 1, sheet(8), 16, 16, std::nullopt, 1, 3, 5);
    ASSERT_EQ(tileObjectCount(map), 9);
    EXPECT_FALSE(map.tileObjectFor(2)->visible);
    EXPECT_TRUE(map.tileObjectFor(3)->visible);
    EXPECT_EQ(map.tileObjectFor(4)->allowCollisions, FeObject::NONE);
    EXPECT_EQ(map.tileObjectFor(5)->allowCollisions, FeObject::ANY);
}

TEST(Loading, EmptyRowsGiveAnEmptyMap) {
    FeTilemap map;
    map.loadMapFrom2DArray({}, sheet(4));
    EXPECT_EQ(map.widthInTiles, 0);
    EXPECT_EQ(map.totalTiles, 0);
    // Cell 0 doesn't exist in an empty map, and reading it yields 0 instead of going out of
    // bounds.
    EXPECT_EQ(map.getTile(0, 0), 0);
}

TEST(BaseHooks, EachHookNamesItself) {
    // Overrides nothing, so each call below reaches the base version of the hook.
    struct Bare : FeBaseTilemap {};
    auto map = std::make_shared<Bare>();
    auto expectText = [](auto&& call, const std::string& text) {
        try {
            call();
            // Reached only if the hook returned normally. The failure is non-fatal, so the
            // remaining hooks are still checked, and the text tells which one it was.
            ADD_FAILURE() << text;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    };
    FePoint at;
    expectText([&] { map->updateTile(0); }, "updateTile must be implemented");
    expectText([&] { map->cacheGraphics(0, 0, {}); }, "cacheGraphics must be implemented");
    expectText([&] { map->initTileObjects(); }, "initTileObjects must be implemented");
    expectText([&] { map->updateMap(); }, "updateMap must be implemented");
    expectText([&] { map->computeDimensions(); }, "computeDimensions must be implemented");
    expectText([&] { map->getTileIndexByCoords(&at); }, "getTileIndexByCoords must be implemented");
    expectText([&] { map->getTileCoordsByIndex(0); }, "getTileCoordsByIndex must be implemented");
    expectText([&] { map->ray(&at, &at); }, "ray must be implemented");
    expectText([&] { map->overlapsWithCallback(map); }, "overlapsWithCallback must be implemented");
    expectText([&] { map->setDirty(); }, "setDirty must be implemented");
}

// The index is row * width + column. For reads only the index has to be in range: (3, 0) gives 0 *
// 3 + 3 = 3, and (0, 2) gives 6, one past the end, which reads as 0. Writes also refuse a column
// at or beyond the width.
TEST(Cells, ReadsAndWritesFollowTheRowMajorIndex) {
    auto map = mapOf({{1, 2, 3}, {2, 1, 2}});
    EXPECT_EQ(map->getTile(3, 0), 2); // column widthInTiles reads the first cell of the next row
    EXPECT_EQ(map->getTile(0, 2), 0);
    EXPECT_EQ(map->getTileByIndex(-1), 0);
    EXPECT_FALSE(map->setTile(3, 0, 2));
    EXPECT_FALSE(map->setTile(0, -1, 2)); // a negative row names no cell
    EXPECT_FALSE(map->setTile(0, -5000000, 2));
    EXPECT_FALSE(map->setTileByIndex(-1, 2));
    // The index is 1 * 3 - 1 = 2. That cell already holds 3, so the data check at the end still
    // expects the starting cells.
    EXPECT_TRUE(map->setTile(-1, 1, 3)); // the last cell of the row above
    EXPECT_EQ(map->getTile(2, 0), 3);
    EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 2, 3, 2, 1, 2}));
}

// The plain call shares the map's own vector, while the call with true builds a list with 1 for
// each colliding cell and 0 for the others. After the write the cells are 1, 3, 7, 2.
TEST(Cells, GetDataSharesOrSimplifies) {
    auto map = mapOf({{1, 0}, {7, 2}}, 4);
    map->getData()->at(1) = 3;
    EXPECT_EQ(map->getTile(1, 0), 3);
    // Tile 7 has no tile object: it counts as not colliding.
    EXPECT_EQ(*map->getData(true), (std::vector<int32_t>{1, 1, 0, 1}));
}

TEST(Cells, CallerShrinkingTheSharedDataKeepsReadsInside) {
    auto map = mapOf({{1, 1}, {1, 1}});
    // The map still has 2 by 2 dimensions but now only one cell behind them. Bounds therefore have
    // to come from the vector's real size, or index 3 would be read and written past its end.
    map->getData()->resize(1);
    EXPECT_EQ(map->getTile(1, 1), 0);
    EXPECT_FALSE(map->setTileByIndex(3, 1));
    EXPECT_EQ(*map->getData(true), (std::vector<int32_t>{1}));
}

// Auto-tiling, remapping and random indices.

struct AutoCase {
    const char* name;
    FeTilemapAutoTiling mode;
    std::vector<int32_t> cells; // 3 x 3 unless width says otherwise
    // The height is cells.size() / width in integer division, so the cell count must be a multiple
    // of this value.
    int32_t width;
    std::vector<int32_t> expected;
};

class AutoTiling : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoTiling, ValuesFollowTheNeighbours) {
    const auto& c = GetParam();
    FeTilemap map;
    map.loadMapFromArray(c.cells, c.width, static_cast<int32_t>(c.cells.size()) / c.width, sheet(16, 8), 8, 8,
                         c.mode);
    EXPECT_EQ(data(map), c.expected);
}

// A filled cell gets 1 plus the sum of its filled neighbours: up 1, right 2, down 4, left 8.
// Positions outside the map count as filled, so a lone corner tile gets 1 + 1 + 8 = 10 and a full
// map gets 16 throughout. ALT adds a rule for a cell with all four sides filled but an empty
// diagonal: an empty bottom right gives 9, and it wins when the top left is empty as well. The
// cell above the empty corner lacks only its down neighbour, hence 16 - 4 = 12.
INSTANTIATE_TEST_SUITE_P(
    Neighbourhoods, AutoTiling,
    ::testing::Values(AutoCase{"SingleInMiddle",
                               FeTilemapAutoTiling::AUTO,
                               {0, 0, 0, 0, 1, 0, 0, 0, 0},
                               3,
                               {0, 0, 0, 0, 1, 0, 0, 0, 0}},
                      AutoCase{"SingleInCorner",
                               FeTilemapAutoTiling::AUTO,
                               {1, 0, 0, 0, 0, 0, 0, 0, 0},
                               3,
                               {10, 0, 0, 0, 0, 0, 0, 0, 0}},
                      AutoCase{"FullMap",
                               FeTilemapAutoTiling::AUTO,
                               {1, 1, 1, 1, 1, 1, 1, 1, 1},
                               3,
                               {16, 16, 16, 16, 16, 16, 16, 16, 16}},
                      AutoCase{"AltBottomRightEmpty",
                               FeTilemapAutoTiling::ALT,
                               {1, 1, 1, 1, 1, 1, 1, 1, 0},
                               3,
                               {16, 16, 16, 16, 9, 12, 16, 14, 0}},
                      AutoCase{"AltTwoCornersLaterWins",
                               FeTilemapAutoTiling::ALT,
                               {0, 1, 1, 1, 1, 1, 1, 1, 0},
                               3,
                               {0, 8, 16, 15, 9, 12, 16, 14, 0}},
                      AutoCase{"OffKeepsCells", FeTilemapAutoTiling::OFF, {0, 2, 0, 5}, 2, {0, 2, 0, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoTilingEdits, CornerEditRetilesOnlyItsInMapBlock) {
    FeTilemap map;
    map.loadMapFromArray(std::vector<int32_t>(16, 0), 4, 4, sheet(16, 8), 8, 8, FeTilemapAutoTiling::AUTO);
    // Writing through the shared vector bypasses setTileByIndex, so these values are not re-tiled
    // until the edit below.
    map.getData()->at(2) = 99; // outside the corner's 3 by 3 block: must stay as written
    map.getData()->at(5) = 99; // inside it: re-tiled
    // The block around cell 0 is clipped to cells 0, 1, 4 and 5. Cell 0 touches two map edges and
    // becomes 1 + 1 + 8 = 10. Cell 5 is nonzero and so counts as filled, while the empty cell 1
    // stays 0.
    EXPECT_TRUE(map.setTileByIndex(0, 1));
    EXPECT_EQ(map.getTileByIndex(0), 10);
    EXPECT_EQ(map.getTileByIndex(2), 99);
    EXPECT_EQ(map.getTileByIndex(5), 1); // no filled neighbour
    EXPECT_EQ(map.getTileByIndex(1), 0);
}

TEST(AutoTilingEdits, EditWithoutGraphicsOnlyChangesTheCell) {
    // Counts the two redraw notifications instead of performing them.
    struct Counting : FeTilemap {
        int dirty = 0, updates = 0;
        void setDirty(bool) override { ++dirty; }
        void updateTile(int32_t) override { ++updates; }
    };
    auto map = std::make_shared<Counting>();
    map->loadMapFrom2DArray({{1, 1}}, sheet(4), 16, 16);
    // Loading may call updateTile itself, so the edit is measured against this count and not
    // against zero.
    const int updatesAfterLoad = map->updates;
    EXPECT_TRUE(map->setTileByIndex(1, 3, false));
    EXPECT_EQ(map->getTileByIndex(1), 3);
    EXPECT_EQ(map->dirty, 0);
    EXPECT_EQ(map->updates, updatesAfterLoad);
}

TEST(Remapping, TableAndRandomChoices) {
    FeTilemap map;
    // The cell value is the position in the table: 1 becomes 5. The table has no entry 7, so that
    // cell keeps its value, and -1 ends up as 0.
    map.setCustomTileMappings(std::vector<int32_t>{0, 5, 6});
    map.loadMapFromArray({1, 7, -1}, 3, 1, sheet(4));
    EXPECT_EQ(data(map), (std::vector<int32_t>{5, 7, 0}));

    // Passing nullopt drops the earlier table, so 1 now stays 1. The random number scales to a
    // position in the choice list: 0.5 * 2 = 1 picks 11.
    map.setCustomTileMappings(std::nullopt, std::vector<int32_t>{3},
                              std::vector<std::vector<int32_t>>{{10, 11}}, [] { return 0.5; });
    map.loadMapFromArray({3, 1, 3}, 3, 1, sheet(4));
    EXPECT_EQ(data(map), (std::vector<int32_t>{11, 1, 11}));
    // A generator that returns 1.0 gives 1.0 * 2 = 2, one past the last choice, and the cell
    // becomes 0.
    map.setCustomTileMappings(std::nullopt, std::vector<int32_t>{3},
                              std::vector<std::vector<int32_t>>{{10, 11}}, [] { return 1.0; });
    map.loadMapFromArray({3}, 1, 1, sheet(4));
    EXPECT_EQ(data(map), (std::vector<int32_t>{0}));
}

TEST(Remapping, RandomIndicesNeedChoices) {
    FeTilemap map;
    try {
        map.setCustomTileMappings(std::vector<int32_t>{1}, std::vector<int32_t>{3},
                                  std::vector<std::vector<int32_t>>{});
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "You must provide valid 'randomChoices' if you wish to randomize tilemap indicies, "
                     "please read documentation of 'setCustomTileMappings' function.");
    }
    // The table and the random indices are stored even though the call threw, so a caller that
    // catches the error keeps them.
    EXPECT_EQ(map.customTileRemap, (std::vector<int32_t>{1}));
    EXPECT_EQ(map._randomIndices, (std::vector<int32_t>{3}));
    // Fewer choice lists than indices: a cell matching the unlisted index stays.
    map.setCustomTileMappings(std::nullopt, std::vector<int32_t>{3, 2},
                              std::vector<std::vector<int32_t>>{{9}}, [] { return 0.0; });
    // Index 3 pairs with the list holding 9, while index 2 is second and has no list, so its cell
    // stays 2.
    map.loadMapFromArray({2, 3}, 2, 1, sheet(4));
    EXPECT_EQ(data(map), (std::vector<int32_t>{2, 9}));
}

// Tile properties.

TEST(TileProperties, RangeErrorNamesTheNumbers) {
    auto map = mapOf({{1}}, 10);
    // The check compares tile plus range with 10: 9 + 1 passes, while the call below reaches 9 + 2
    // = 11 and throws.
    EXPECT_NO_THROW(map->setTileProperties(9));
    try {
        map->setTileProperties(9, FeObject::ANY, nullptr, {}, 2);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "Index 11 exceeds the maximum tile index of 10. Please verfiy the Tile (9) and "
                     "Range (2) parameters.");
    }
    try {
        // A range below 1 is raised to 1 before the check, so the message reports 10 + 1 = 11 and
        // Range (1), not -4.
        map->setTileProperties(10, FeObject::ANY, nullptr, {}, -4);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "Index 11 exceeds the maximum tile index of 10. Please verfiy the Tile (10) and "
                     "Range (1) parameters.");
    }
}

TEST(TileProperties, NegativeTileIsRefusedWhole) {
    auto map = mapOf({{1}}, 4);
    // The range would run over -1, 0 and 1. Nothing is thrown and nothing is applied: tile 1 keeps
    // ANY, which a partial update would have turned into NONE.
    map->setTileProperties(-1, FeObject::NONE, nullptr, {}, 3);
    EXPECT_EQ(map->getTileCollisions(0), FeObject::NONE);
    EXPECT_EQ(map->getTileCollisions(1), FeObject::ANY);
}

TEST(TileProperties, CallWithoutCallbackClearsIt) {
    auto map = mapOf({{1}}, 10);
    map->setTileProperties(8, FeObject::ANY, [](auto&, auto&) {});
    EXPECT_TRUE(map->tileObjectFor(8)->callbackFunction);
    // Each call replaces all the properties of the tile, so leaving out the callback removes the
    // one set before.
    map->setTileProperties(8, FeObject::NONE);
    EXPECT_FALSE(map->tileObjectFor(8)->callbackFunction);
    EXPECT_EQ(map->getTileCollisions(8), FeObject::NONE);
    // Index 42 has no tile object and reports no collisions instead of failing.
    EXPECT_EQ(map->getTileCollisions(42), 0);
}

TEST(TileProperties, InstancesAndPointQueries) {
    auto map = mapOf({{1, 0, 1}, {0, 2, 0}});
    EXPECT_EQ(map->getTileInstances(1), (std::vector<int32_t>{0, 2}));
    // A tile that is absent from the map gives nullopt, not an empty list, so callers must test
    // the result before using it.
    EXPECT_EQ(map->getTileInstances(3), std::nullopt);
    // Moving the map makes the queries subtract its position: the x of 92 below becomes -8
    // relative to the map.
    map->set_x(100);
    map->set_y(100);
    // Left of the map by less than a tile: truncation puts it in column 0.
    EXPECT_TRUE(map->tileAtPointAllowsCollisions(FePoint::weak(92, 104)));
    EXPECT_FALSE(map->tileAtPointAllowsCollisions(FePoint::weak(120, 80)));
    EXPECT_TRUE(map->overlapsPoint(FePoint::weak(120, 120)));
}
