/*
 * Covers the tilemap apart from drawing and path finding: its resize listener, size and colour,
 * conversions between positions and cells, overlap queries and collisions. A query works out the
 * cells under an object, places the shared tile object for each cell's index there, and then asks
 * a pair callback or tests the boxes. After a hit it runs the tile's own function, which may
 * change the map, the tile or the object in mid-query. Because one tile object serves all cells
 * with its index, its position and mapIndex describe the cell visited last. Most maps have
 * 16-pixel tiles.
 */
#include "engine/tile/FeTilemap.h"

#include <gtest/gtest.h>

#include "TilemapFixtures.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/FeTypedGroup.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/math/FeRect.h"
#include "engine/objects/CameraFrontEnd.h"
#include "engine/objects/FeCamera.h"
#include "tests/support/AllocationCounter.h"

using namespace feather;
using tiletest::mapOf;
using tiletest::sheet;

namespace {

struct TilemapSignals : ::testing::Test {
    // Initialised when the fixture is constructed, which is before SetUp, so it holds the signals
    // from before the swap.
    std::shared_ptr<SignalFrontEnd> saved = FeG::signals;
    void SetUp() override { FeG::signals = std::make_shared<SignalFrontEnd>(); }
    void TearDown() override { FeG::signals = saved; }
};

std::shared_ptr<FeObject> box(double x, double y, double w = 16, double h = 16) {
    return std::make_shared<FeObject>(x, y, w, h);
}

class Ball : public FeObject {
public:
    using FeObject::FeObject;
};

} // namespace

TEST_F(TilemapSignals, GameResizeMarksBuffersUntilDestroyed) {
    FeTilemap map;
    EXPECT_EQ(map.featherType, 3);
    EXPECT_TRUE(map.immovable);
    EXPECT_FALSE(map.moves);
    EXPECT_FALSE(map._checkBufferChanges);
    FeG::signals->gameResized->dispatch2(800, 600);
    EXPECT_TRUE(map._checkBufferChanges);
    map.destroy();
    // A second destroy must do no harm, and the first must already have taken the map off the
    // signal.
    map.destroy();
    EXPECT_TRUE(FeG::signals->gameResized->handlers->empty());
}

TEST_F(TilemapSignals, DroppedMapLeavesTheSignal) {
    { FeTilemap map; }
    EXPECT_TRUE(FeG::signals->gameResized->handlers->empty());
    // If the destructor had left its handler behind, this dispatch would call into a dead map.
    FeG::signals->gameResized->dispatch2(1, 1);
}

// An earlier resize listener drops the last reference to a map that listens too: the map's destructor
// detaches it, so the dispatch never reaches the freed map.
TEST_F(TilemapSignals, MapFreedByAnEarlierResizeListenerIsNotCalled) {
    auto map = std::make_shared<FeTilemap>();
    auto dropper = FeSignalListener<int, int>::of([&](int, int) { map.reset(); });
    // The map signed up when it was constructed. Taking it off and adding it again after the
    // dropper puts the dropper first, so the map dies while the dispatch is still under way.
    FeG::signals->gameResized->remove({map.get(), &FeTilemap::onGameResized});
    FeG::signals->gameResized->add(dropper);
    FeG::signals->gameResized->add({map.get(), &FeTilemap::onGameResized});
    FeG::signals->gameResized->dispatch2(640, 480);
    EXPECT_EQ(map, nullptr);
    // The one handler left is the dropper.
    EXPECT_EQ(FeG::signals->gameResized->handlers->size(), 1u);
}

TEST(TilemapGraphics, SizeFollowsScale) {
    auto map = mapOf(std::vector<std::vector<int32_t>>(5, std::vector<int32_t>(10, 1)));
    map->scale->set(2, 3);
    // 10 columns * 16 * 2 = 320 and 5 rows * 16 * 3 = 240. Changing x alone afterwards must leave
    // the height as it was.
    EXPECT_DOUBLE_EQ(map->get_width(), 320);
    EXPECT_DOUBLE_EQ(map->get_height(), 240);
    map->scale->set_x(1);
    EXPECT_DOUBLE_EQ(map->get_width(), 160);
    EXPECT_DOUBLE_EQ(map->get_height() / map->heightInTiles, 48); // a tile's height on screen
}

TEST(TilemapGraphics, AllowCollisionsSparesTilesBelowTheCollideIndex) {
    auto map = std::make_shared<FeTilemap>();
    // The last argument is the collide index, 2, so tile 1 stays without collisions when the map's
    // sides are changed. The map's own allowCollisions still takes the new value.
    map->loadMapFrom2DArray({{1}}, sheet(4), 16, 16, std::nullopt, 0, 1, 2);
    map->set_allowCollisions(FeObject::UP);
    EXPECT_EQ(map->tileObjectFor(1)->allowCollisions, FeObject::NONE);
    EXPECT_EQ(map->tileObjectFor(2)->allowCollisions, FeObject::UP);
    EXPECT_EQ(map->allowCollisions, FeObject::UP);
    // The setter returns the value it kept, which is clamped to the range 0 to 1.
    EXPECT_DOUBLE_EQ(map->set_alpha(1.5), 1);
    EXPECT_DOUBLE_EQ(map->set_alpha(-0.25), 0);
}

TEST(TilemapGraphics, ColourAndAlphaSetTheMultipliers) {
    FeTilemap map;
    map.set_color(0xFF8000);
    EXPECT_DOUBLE_EQ(map.colorTransform->redMultiplier, 1);
    // Each multiplier is the colour's channel over 255: 0xFF gives 1, 0x80 gives 128 / 255 and
    // 0x00 gives 0.
    EXPECT_DOUBLE_EQ(map.colorTransform->greenMultiplier, 128 / 255.0);
    EXPECT_DOUBLE_EQ(map.colorTransform->blueMultiplier, 0);
    map.set_alpha(0.5);
    EXPECT_DOUBLE_EQ(map.colorTransform->alphaMultiplier, 0.5);
    map.set_color(0xFFFFFF);
    map.set_alpha(1);
    // Going back to white and full alpha must reset the multipliers left by the earlier colour.
    EXPECT_DOUBLE_EQ(map.colorTransform->greenMultiplier, 1);
    EXPECT_DOUBLE_EQ(map.colorTransform->alphaMultiplier, 1);
}

TEST(TilemapGraphics, UnknownGraphicLeavesTheMapWithoutTiles) {
    FeTilemap map;
    map.loadMapFrom2DArray({{1, 2}}, std::string("no such picture"));
    EXPECT_EQ(tiletest::tileObjectCount(map), 0);
    EXPECT_EQ(map.graphic, nullptr);
    // The cells are kept even though the graphic was not found, so getTile works on a map that has
    // no tile objects.
    EXPECT_EQ(map.getTile(1, 0), 2);
}

// Coordinates.

TEST(TileCoords, IndexByCoordsTruncatesTowardZero) {
    auto map = mapOf({{1, 1, 1}, {1, 1, 1}});
    map->set_x(100);
    map->set_y(100);
    // The index is row * 3 + column, each cut toward zero. (92 - 100) / 16 = -0.5 becomes column 0
    // and (120 - 100) / 16 = 1.25 becomes row 1, giving 3. For x 76, -1.5 becomes -1, giving 3 - 1
    // = 2. A result of 0 or more therefore does not prove that the point lies on the map.
    EXPECT_EQ(map->getTileIndexByCoords(FePoint::weak(92, 120)), 3);  // half a tile left: column 0
    EXPECT_EQ(map->getTileIndexByCoords(FePoint::weak(76, 120)), 2);  // a tile and a half: row above
    EXPECT_EQ(map->getTileIndexByCoords(FePoint::weak(76, 104)), -1); // on row 0: negative
    // Cell 4 is column 1, row 1, so its corner is at 100 + 16 = 116. The centre, which is the
    // default, is 8 further on at 124.
    FeOwned<FePoint> corner{map->getTileCoordsByIndex(4, false)};
    EXPECT_DOUBLE_EQ(corner->x, 116);
    EXPECT_DOUBLE_EQ(corner->y, 116);
    FeOwned<FePoint> centre{map->getTileCoordsByIndex(4)};
    EXPECT_DOUBLE_EQ(centre->x, 124);
    // A tile number found nowhere in the map gives no list at all, rather than an empty one.
    EXPECT_FALSE(map->getTileCoords(9).has_value());
    EXPECT_EQ(map->getTileCoords(1)->size(), 6u);
}

TEST(TileCoords, BoundsAreTheHitbox) {
    auto map = mapOf({{1, 1, 1}});
    FeRect* bounds = map->getBounds();
    EXPECT_DOUBLE_EQ(bounds->width, 48);
    EXPECT_DOUBLE_EQ(bounds->height, 16);
    bounds->put();
}

// Overlap queries.

TEST(TileOverlap, ColumnRangeAndStrictBoxTest) {
    auto map = mapOf({{0, 0, 1, 2, 0}}, 4);
    std::vector<int32_t> seen;
    FeObjectPairCallback record = [&](const std::shared_ptr<FeObject>& tile,
                                      const std::shared_ptr<FeObject>&) {
        seen.push_back(std::static_pointer_cast<FeTile>(tile)->index);
        // Returning false keeps the query from counting a hit, and it still goes on to the next
        // cell.
        return false;
    };
    // x 32, width 16: columns 2 and 3 are visited; column 3 only touches.
    EXPECT_FALSE(map->overlapsWithCallback(box(32, 0), record));
    // Column 3 is reported although the box only touches it: a pair callback is asked in place of
    // the box test, for tiles that can collide. Without a callback the strict test decides, as the
    // calls below show.
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(map->overlaps(box(32, 0)));
    EXPECT_FALSE(map->overlaps(box(48 + 16, 0)));
    EXPECT_FALSE(map->overlaps(box(48 - 16, 16))); // below the map, sharing its bottom edge
}

TEST(TileOverlap, ObjectLeftOfTheMapVisitsNothing) {
    auto map = mapOf({{1, 1}});
    int calls = 0;
    EXPECT_FALSE(map->overlapsWithCallback(box(-48, 0, 32, 16), [&](auto&, auto&) { return ++calls, true; }));
    EXPECT_EQ(calls, 0);
    int wide = 0;
    // The box runs from -100 to 300, but the range is clamped to the map's two cells.
    map->overlapsWithCallback(box(-100, 0, 400, 16), [&](auto&, auto&) { return ++wide, false; });
    EXPECT_EQ(wide, 2);
}

TEST(TileOverlap, TileCallbacksAndFilters) {
    auto map = mapOf({{1, 2, 3}}, 4);
    // A tile with no colliding sides cannot make overlaps return true, yet its function still runs
    // when the box covers it.
    map->setTileProperties(2, FeObject::NONE);
    int nonColliding = 0, filtered = 0;
    map->setTileProperties(2, FeObject::NONE, [&](auto&, auto&) { ++nonColliding; });
    // The class at the end is a filter: the function runs only for a Ball, so the plain box below
    // leaves the count at 0.
    map->setTileProperties(
        3, FeObject::ANY, [&](auto&, auto&) { ++filtered; }, FeBasicClass::of<Ball>());
    EXPECT_FALSE(map->overlaps(box(16, 0)));
    EXPECT_EQ(nonColliding, 1);
    map->overlaps(box(32, 0));
    EXPECT_EQ(filtered, 0);
    map->overlaps(std::make_shared<Ball>(32, 0, 16, 16));
    EXPECT_EQ(filtered, 1);
    // The tile object remembers the cell where it was last placed, which is column 2 of row 0.
    EXPECT_EQ(map->tileObjectFor(3)->mapIndex, 2);
    // A pair callback that refuses keeps the tile callback quiet.
    map->overlapsWithCallback(std::make_shared<Ball>(32, 0, 16, 16), [](auto&, auto&) { return false; });
    EXPECT_EQ(filtered, 1);
}

TEST(TileOverlap, FlipPutsTheObjectFirst) {
    auto map = mapOf({{1}});
    auto object = box(0, 0);
    bool objectFirst = false;
    // By default the tile comes first. The last argument, true, swaps the pair, which matters to a
    // callback that tells its arguments apart by position.
    map->overlapsWithCallback(
        object,
        [&](const std::shared_ptr<FeObject>& a, const std::shared_ptr<FeObject>&) {
            objectFirst = a == object;
            return true;
        },
        true);
    EXPECT_TRUE(objectFirst);
}

TEST(TileOverlap, CallbackClearingCellsMidQuery) {
    auto map = mapOf({{1, 1, 1}, {1, 1, 1}});
    int broken = 0;
    map->setTileProperties(1, FeObject::ANY, [&](const std::shared_ptr<FeObject>& tile, auto&) {
        ++broken;
        auto* t = static_cast<FeTile*>(tile.get());
        // Clear this cell and the rest of the map, as a breakable block would.
        for (int32_t i = t->mapIndex; i < 6; ++i)
            t->tilemap->setTileByIndex(i, 0);
    });
    EXPECT_TRUE(map->overlaps(box(0, 0, 48, 32)));
    EXPECT_EQ(broken, 1);
    EXPECT_EQ(*map->getData(), (std::vector<int32_t>(6, 0)));
}

TEST(TileOverlap, CallbackReloadingTheMapMidQuery) {
    auto map = mapOf({{1, 1, 1}});
    // The load shrinks the map to one cell while the query still has columns of the old map ahead
    // of it. The hit already found has to stand, and the query must not read outside the new data.
    map->setTileProperties(1, FeObject::ANY, [&](auto&, auto&) { map->loadMapFrom2DArray({{2}}, sheet(2)); });
    EXPECT_TRUE(map->overlaps(box(0, 0, 48, 16)));
    EXPECT_EQ(map->widthInTiles, 1);
    map->destroy();
}

TEST(TileOverlap, TileIndicesWithoutTileObjectsAreSkipped) {
    // The sheet has two tiles, so 7 and -3 have no tile object. A box 32 wide covers just those
    // two cells; at 48 it also reaches tile 1.
    auto map = mapOf({{7, -3, 1}}, 2);
    EXPECT_FALSE(map->overlaps(box(0, 0, 32, 16)));
    EXPECT_TRUE(map->overlaps(box(0, 0, 48, 16)));
    EXPECT_FALSE(map->tileAtPointAllowsCollisions(FePoint::weak(2, 2)));
}

TEST(TileOverlap, OverlapsAtOwnPositionMatchesOverlaps) {
    auto map = mapOf({{0, 1}});
    auto object = box(20, 0, 8, 8);
    EXPECT_EQ(map->overlapsAt(map->x, map->y, object), map->overlaps(object));
    // Tests the map as if it stood at x 100. Tile 1 would then start at 116, far from the object
    // at 20.
    EXPECT_FALSE(map->overlapsAt(100, 0, object));
}

TEST(TileOverlap, GroupsAreSearchedMemberByMember) {
    auto map = mapOf({{0, 1}});
    auto group = std::make_shared<FeTypedGroup<FeObject>>();
    // At y 40 this member is below the map, which is 16 high. The group counts as overlapping once
    // the second member lies on the solid cell.
    group->add(box(0, 40));
    EXPECT_FALSE(map->overlaps(group));
    group->add(box(16, 0));
    EXPECT_TRUE(map->overlaps(group));
}

TEST(TileOverlap, MovedMapGivesTilesTheSameMotion) {
    auto map = mapOf({{1}});
    map->last->set(0, 0);
    map->set_x(5);
    // The map keeps its tile objects, so the pointer is still good after the query returns.
    FeTile* seen = nullptr;
    map->overlapsWithCallback(box(0, 0), [&](const std::shared_ptr<FeObject>& tile, auto&) {
        seen = static_cast<FeTile*>(tile.get());
        return true;
    });
    ASSERT_NE(seen, nullptr);
    EXPECT_DOUBLE_EQ(seen->x, 5);
    // The tile's last position is derived from the map's: it moved from 0 to 5, as the map did.
    // Separation works with such differences, so a tile without a matching last would look as if
    // it stood still.
    EXPECT_DOUBLE_EQ(seen->last->x, 0);
}

TEST(TileOverlap, ZeroTileSizeFindsNothing) {
    auto map = mapOf({{1, 1}});
    // Every lookup here would divide by the tile size, so each one needs an answer for zero: no
    // overlap, index -1, a free ray and no path.
    map->scale->set(0, 0);
    EXPECT_FALSE(map->overlaps(box(0, 0)));
    EXPECT_EQ(map->getTileIndexByCoords(FePoint::weak(1, 1)), -1);
    EXPECT_TRUE(map->ray(FePoint::weak(0, 0), FePoint::weak(30, 0)));
    EXPECT_FALSE(map->findPath(FePoint::weak(0, 0), FePoint::weak(1, 0)).has_value());
}

TEST(TileCollision, CollideSeparatesAndRunsTheBreakableCallback) {
    auto map = mapOf({{0, 0, 0}, {1, 1, 1}});
    auto ball = std::make_shared<Ball>(16, 12, 8, 8);
    // The ball's bottom moved from 12 to 20 and so crossed the top of the solid row at 16.
    // Separation puts it back to 16 - 8 = 8.
    ball->last->set(16, 4);
    int touched = 0;
    map->setTileProperties(
        1, FeObject::ANY, [&](auto&, auto&) { ++touched; }, FeBasicClass::of<Ball>());
    EXPECT_TRUE(FeObject::separate(ball, map));
    EXPECT_DOUBLE_EQ(ball->y, 8); // pushed back onto the row of tiles
    // The count is a lower bound, because one separation may query the map more than once.
    EXPECT_GE(touched, 1);
    EXPECT_TRUE(ball->isTouching(FeObject::DOWN));
}

TEST(TileCollision, SteadyCollisionAllocatesNothing) {
    auto map = mapOf({{1, 1, 1, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}});
    // The open inside of the ring runs from 16 to 48. Moving from (20, 20) to (14, 14) pushes the
    // box 2 pixels into both the left and the top wall, so both axes have work to do.
    auto bird = box(14, 14, 20, 20);
    bird->last->set(20, 20);
    FeObject::separate(bird, map); // the first run may size scratch space
    // Separation changed the position, so it is set again; otherwise the counted run would have
    // nothing to resolve.
    bird->x = 14;
    bird->y = 14;
    bird->last->set(20, 20);
    qvtest::AllocationCounter counter;
    EXPECT_TRUE(FeObject::separate(bird, map));
    EXPECT_EQ(counter.count(), 0);
}

// A tile's function runs in place rather than from a copy: one that holds a reference to its owner (as a
// match's breakable blocks hold their match) costs nothing on the heap each time a ball touches a block.
TEST(TileCollision, ABreakableCallbackHoldingAReferenceRunsWithoutAllocating) {
    auto map = mapOf({{0, 0, 0}, {1, 1, 1}});
    auto owner = std::make_shared<int>(0);
    // A std::function may keep a callable that captures a weak_ptr on the heap. Copying it for
    // each call would then show up in the count.
    std::weak_ptr<int> weak = owner;
    map->setTileProperties(
        1, FeObject::ANY,
        [weak](auto&, auto&) {
            if (auto held = weak.lock()) ++*held;
        },
        FeBasicClass::of<Ball>());
    auto ball = std::make_shared<Ball>(16, 12, 8, 8);
    // Puts the ball back to the same fall before each run, so the counted run does the same work
    // as the first.
    auto drop = [&] {
        ball->x = 16;
        ball->y = 12;
        ball->last->set(16, 4);
        return FeObject::separate(ball, map);
    };
    drop(); // the first run may size scratch space
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        EXPECT_TRUE(drop());
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    // Both drops reach the function, the uncounted one included, so it has run at least twice.
    EXPECT_GE(*owner, 2);
}

// What a tile's function does to its own tile's function while it runs is what the tile keeps: the
// function itself, a replacement, or none.
TEST(TileOverlap, ACallbackMayKeepReplaceOrClearItsOwnFunction) {
    enum class Act { Keep, Replace, Clear };
    // Over two overlaps, Keep runs the first function twice. Replace runs it once, and the second
    // overlap finds the new one. Clear runs it once and leaves nothing for the second.
    const struct {
        Act act;
        int firstCalls, replacementCalls; // over two overlaps
        bool functionLeft;
    } cases[] = {{Act::Keep, 2, 0, true}, {Act::Replace, 1, 1, true}, {Act::Clear, 1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.act));
        auto map = mapOf({{1}});
        int first = 0, replacement = 0;
        map->setTileProperties(1, FeObject::ANY, [&](const std::shared_ptr<FeObject>& tile, auto&) {
            ++first;
            auto* t = static_cast<FeTile*>(tile.get());
            // The assignment happens while the old function is still running. Whatever runs it in
            // place must keep it alive until it returns, and must not put it back over the new
            // value afterwards.
            if (c.act == Act::Replace) t->callbackFunction = [&](auto&, auto&) { ++replacement; };
            if (c.act == Act::Clear) t->callbackFunction = nullptr;
        });
        map->overlaps(box(0, 0));
        map->overlaps(box(0, 0));
        EXPECT_EQ(first, c.firstCalls);
        EXPECT_EQ(replacement, c.replacementCalls);
        EXPECT_EQ(static_cast<bool>(map->tileObjectFor(1)->callbackFunction), c.functionLeft);
    }
}

// Each cell's box test takes the object's size as it is then: a callback that resizes the object, or the
// object being the very tile placed (whose size placing it sets), is seen by the cells after it.
TEST(TileOverlap, TheObjectsSizeIsReadAfterWhateverResizedIt) {
    enum class By { PairCallback, TileCallback, BeingTheTile };
    // The column range reaches one cell past the width, as in the column range test, so cell 3 is
    // visited even for an object 40 wide. At 40 its box test fails there; at 64 it passes. A size
    // remembered from the start of the query would leave cell 3 out of the first two lists.
    const struct {
        By by;
        std::vector<std::vector<int32_t>> rows;
        std::vector<int32_t> tileCallbackCells;
        bool result;
    } cases[] = {
        // 40 wide, it covers cells 0 to 2; grown to 64 on cell 0 it covers cell 3 too.
        {By::PairCallback, {{1, 2, 2, 2}}, {1, 2, 3}, false},
        {By::TileCallback, {{1, 2, 2, 2}}, {0, 1, 2, 3}, true},
        // No width, it covers no cell; placed as the tile, it takes the tile's.
        {By::BeingTheTile, {{2}}, {0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.by));
        auto map = mapOf(c.rows);
        std::shared_ptr<FeObject> object = box(0, 0, 40, 16);
        if (c.by == By::BeingTheTile) {
            // The object is the tile object itself. Placing tile 2 on cell 0 gives the object a
            // width of 16, so the box test that follows passes where a width of 0 would have
            // failed.
            object = map->_tileObjects[2];
            object->set_width(0);
            object->set_height(16);
            object->set_x(0);
            object->set_y(0);
        }
        std::vector<int32_t> cells;
        auto record = [&cells](const std::shared_ptr<FeObject>& tile, auto&) {
            cells.push_back(static_cast<FeTile*>(tile.get())->mapIndex);
        };
        // Tile 2 has no colliding sides, so it cannot affect the result or reach the pair
        // callback. Its function just logs which cells passed the box test.
        map->setTileProperties(2, FeObject::NONE, record);
        if (c.by == By::TileCallback)
            map->setTileProperties(1, FeObject::ANY, [&](const std::shared_ptr<FeObject>& tile, auto& other) {
                record(tile, other);
                object->set_width(64);
            });
        FeObjectPairCallback grow = [&](const std::shared_ptr<FeObject>&, const std::shared_ptr<FeObject>&) {
            object->set_width(64);
            // Refusing the pair on cell 0 is what makes the first case's result false.
            return false;
        };
        // A null callback selects the plain box test, which is why the second case returns true
        // for tile 1.
        EXPECT_EQ(map->overlapsWithCallback(object, c.by == By::PairCallback ? grow : nullptr), c.result);
        EXPECT_EQ(cells, c.tileCallbackCells);
    }
}

TEST(TileCollision, CollideThroughTheQuadTreeReachesTheTiles) {
    FeRect* savedBounds = FeG::worldBounds;
    // The bounds enclose the map, 48 by 32, and the ball, so both lie inside the area the quad
    // tree covers.
    FeG::worldBounds = FeRect::get(-10, -10, 200, 200);
    auto map = mapOf({{0, 0, 0}, {1, 1, 1}});
    auto group = std::make_shared<FeTypedGroup<FeObject>>();
    auto ball = std::make_shared<Ball>(16, 12, 8, 8);
    ball->last->set(16, 4);
    group->add(ball);
    int touched = 0;
    map->setTileProperties(1, FeObject::ANY, [&](auto&, auto&) { ++touched; });
    EXPECT_TRUE(FeG::collide(group, map));
    // The same fall as in the direct separation above, with the same result: the bottom rests on
    // 16, so y is 8.
    EXPECT_DOUBLE_EQ(ball->y, 8);
    EXPECT_GE(touched, 1);
    // The box lies wholly in the empty first row, so the solid row below must not count.
    EXPECT_FALSE(map->overlaps(box(0, 0, 8, 8)));
    group->destroy();
    // The temporary rectangle goes back to its pool before the pointer is overwritten, since
    // nothing else here holds it.
    FeG::worldBounds->put();
    FeG::worldBounds = savedBounds;
}
