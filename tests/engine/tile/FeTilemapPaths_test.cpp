/*
 * Sends rays and path searches through small maps of 16-pixel tiles, where 0 is open and 1 is a
 * wall. A search turns the world positions into cells, floods distances outward from the start,
 * walks back from the end, and returns points in world coordinates. The two simplifying steps then
 * work on that list in place. Expected lists are compared through coords, which copies the pooled
 * points into plain pairs.
 */
#include <gtest/gtest.h>

#include "TilemapFixtures.h"
#include "engine/tile/FeTilemap.h"
#include "tests/support/AllocationCounter.h"

using namespace feather;
using tiletest::mapOf;

namespace {

std::vector<std::pair<double, double>> coords(const FePointList& points) {
    std::vector<std::pair<double, double>> out;
    for (const auto& p : points)
        out.emplace_back(p->x, p->y);
    return out;
}

using Coords = std::vector<std::pair<double, double>>;

} // namespace

// Rays.

TEST(Ray, CoincidingEndsAreFree) {
    auto map = mapOf({{1}});
    EXPECT_TRUE(map->ray(FePoint::weak(8, 8), FePoint::weak(8, 8)));
}

TEST(Ray, HorizontalHitsTheNearEdge) {
    auto map = mapOf({{0, 0, 1, 0, 0}});
    FeOwned<FePoint> hit{FePoint::get()};
    EXPECT_FALSE(map->ray(FePoint::weak(4, 8), FePoint::weak(76, 8), hit));
    // The wall covers x 32 to 48. A ray from the left stops at 32 and one from the right at 48, so
    // the reported edge depends on the direction.
    EXPECT_DOUBLE_EQ(hit->x, 32);
    EXPECT_DOUBLE_EQ(hit->y, 8);
    EXPECT_FALSE(map->ray(FePoint::weak(76, 8), FePoint::weak(4, 8), hit));
    EXPECT_DOUBLE_EQ(hit->x, 48);
}

TEST(Ray, EndPointItselfIsNotTested) {
    auto map = mapOf({{0, 0, 1}});
    // The last sampled position is one step short of the end, inside column 1.
    EXPECT_TRUE(map->ray(FePoint::weak(0, 8), FePoint::weak(36, 8)));
}

TEST(Ray, CrossingPointIsRelativeToTheMapCorner) {
    auto map = mapOf({{0, 0, 1, 0}});
    map->set_x(100);
    map->set_y(100);
    FeOwned<FePoint> hit{FePoint::get()};
    EXPECT_FALSE(map->ray(FePoint::weak(104, 108), FePoint::weak(164, 108), hit));
    // In world coordinates the wall starts at 132. The result leaves out the map's position of
    // 100, so a caller who wants world coordinates has to add it.
    EXPECT_DOUBLE_EQ(hit->x, 32);
    EXPECT_DOUBLE_EQ(hit->y, 8);
}

// Paths.

TEST(FindPath, OpenThreeByThreeRunsAlongTheTopThenDown) {
    auto map = mapOf({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    auto path =
        map->findPath(FePoint::weak(2, 2), FePoint::weak(46, 46), false, false, DiagonalMoves::NO_DIAGONALS);
    ASSERT_TRUE(path.has_value());
    // The first and last cells give the exact points passed in, here (2, 2) and (46, 46), while
    // the cells between give their centres. The route has five cells, and so five points.
    EXPECT_EQ(coords(*path), (Coords{{2, 2}, {24, 8}, {40, 8}, {40, 24}, {46, 46}}));
}

// A map made ready for path finding finds its longest path, the first search of all, building nothing but
// the points of the path (taken here from a pool stocked beforehand).
TEST(FindPath, APreparedMapFindsItsLongestPathWithoutAllocating) {
    // A winding corridor through every open cell: the longest path this map has.
    auto map = mapOf({{0, 0, 0, 0, 0}, {1, 1, 1, 1, 0}, {0, 0, 0, 0, 0}, {0, 1, 1, 1, 1}, {0, 0, 0, 0, 0}});
    FePointList into;
    // Takes the same list the search will fill, so that the list's storage can be made ready along
    // with the map's. A search into another list could still have to grow it.
    map->preparePathFinding(&into);
    FePoint::get_pool().preAllocate(64);
    long allocations = 0;
    bool found = false;
    {
        // The inner block ends the counting before the assertions below, which may allocate
        // themselves.
        qvtest::AllocationCounter counter;
        found = map->findPath(FePoint::weak(8, 8), FePoint::weak(72, 72), into, false, false,
                              DiagonalMoves::NO_DIAGONALS);
        allocations = counter.count();
    }
    ASSERT_TRUE(found);
    // Three open rows of 5 cells and two single links make 17, well within the 64 points stocked
    // in the pool.
    EXPECT_EQ(into.size(), 17u);
    EXPECT_EQ(allocations, 0);
}

TEST(FindPath, WallsAtEitherEndGiveNoPath) {
    auto map = mapOf({{1, 0, 0}, {0, 0, 1}});
    // Here the start is inside a wall; in the next line the start is open and the end is the wall.
    EXPECT_FALSE(map->findPath(FePoint::weak(8, 8), FePoint::weak(24, 8)).has_value());
    EXPECT_FALSE(map->findPath(FePoint::weak(24, 8), FePoint::weak(40, 24)).has_value());
}

TEST(FindPath, SameCellGivesTheEndPoint) {
    auto map = mapOf({{0, 0}});
    auto path = map->findPath(FePoint::weak(2, 3), FePoint::weak(12, 13));
    ASSERT_TRUE(path.has_value());
    // One cell gives one point, and it is the end: the start (2, 3) does not appear.
    EXPECT_EQ(coords(*path), (Coords{{12, 13}}));
}

TEST(FindPath, MapAwayFromTheOrigin) {
    auto map = mapOf({{0, 1, 0}, {0, 0, 0}});
    map->set_x(100);
    map->set_y(50);
    auto path = map->findPath(FePoint::weak(108, 58), FePoint::weak(140, 58), false, false,
                              DiagonalMoves::NO_DIAGONALS);
    ASSERT_TRUE(path.has_value());
    // The wall covers x 116 to 132, so the path drops to the second row and comes back up. All
    // points include the map's position.
    EXPECT_EQ(coords(*path), (Coords{{108, 58}, {108, 74}, {124, 74}, {140, 74}, {140, 58}}));
}

TEST(FindPath, EndsOffTheMapGiveNoPath) {
    auto map = mapOf({{0, 0}, {0, 0}});
    EXPECT_FALSE(map->findPath(FePoint::weak(-20, 8), FePoint::weak(8, 8)).has_value());
    // x 40 is column 2 of a map two wide. As a bare index that is 0 * 2 + 2 = 2, the first cell of
    // row 1, so the column has to be checked before the index is built.
    EXPECT_FALSE(map->findPath(FePoint::weak(8, 8), FePoint::weak(40, 8)).has_value()); // would wrap a row
    // 1e12 / 16 does not fit in 32 bits, so the range must be checked before the row is converted
    // to an integer.
    EXPECT_FALSE(map->findPath(FePoint::weak(8, 8), FePoint::weak(8, 1e12)).has_value());
    // computePathDistance takes cell indices, and a 2 by 2 map has 0 to 3. Both -1 and 4 are just
    // outside.
    EXPECT_FALSE(map->computePathDistance(-1, 0, DiagonalMoves::NO_DIAGONALS).has_value());
    EXPECT_FALSE(map->computePathDistance(4, 0, DiagonalMoves::NO_DIAGONALS).has_value());
}

TEST(FindPath, UnreachableEndGivesNoPath) {
    auto map = mapOf({{0, 1, 0}});
    EXPECT_FALSE(map->findPath(FePoint::weak(8, 8), FePoint::weak(40, 8)).has_value());
}

TEST(FindPath, CornerRuleDecidesDiagonalSteps) {
    // A wall to the right of the start: the diagonal to the cell below it cuts the wall's corner.
    auto map = mapOf({{0, 1}, {0, 0}});
    auto corners =
        map->findPath(FePoint::weak(8, 8), FePoint::weak(24, 24), false, false, DiagonalMoves::OPEN_CORNERS);
    ASSERT_TRUE(corners.has_value());
    // OPEN_CORNERS refuses the cut and goes through the cell below the start, which makes three
    // points. OPEN_TARGET asks only that the cell stepped into is open, so it goes straight across
    // with two.
    EXPECT_EQ(corners->size(), 3u);
    auto target =
        map->findPath(FePoint::weak(8, 8), FePoint::weak(24, 24), false, false, DiagonalMoves::OPEN_TARGET);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->size(), 2u);
}

TEST(FindPath, FloodWithoutStopReachesEveryCell) {
    auto map = mapOf({{0, 0, 0}, {1, 1, 0}, {0, 0, 0}});
    auto distances = map->computePathDistance(0, 1, DiagonalMoves::NO_DIAGONALS, false);
    ASSERT_TRUE(distances.has_value());
    // Walls are marked -2. The end, cell 1, is reached at distance 1, but with the last argument
    // false the flood runs on around the bend to cell 6 at distance 6.
    EXPECT_EQ(*distances, (std::vector<int32_t>{0, 1, 2, -2, -2, 3, 6, 5, 4}));
}

TEST(FindPath, SimplifyDropsStraightRunsKeepsCorners) {
    auto map = mapOf({{0}});
    FePointList line;
    line.emplace_back(FePoint::get(0, 0));
    line.emplace_back(FePoint::get(5, 0));
    line.emplace_back(FePoint::get(10, 0));
    map->simplifyPath(line);
    // A dropped point leaves an empty slot in the list. Had it been erased, line[1] would now hold
    // the end point.
    EXPECT_FALSE(line[1]);
    FePointList corner;
    corner.emplace_back(FePoint::get(0, 0));
    corner.emplace_back(FePoint::get(10, 0));
    corner.emplace_back(FePoint::get(10, 10));
    map->simplifyPath(corner);
    EXPECT_TRUE(corner[1]);
}

TEST(FindPath, RaySimplifyWithFirstRayBlocked) {
    auto map = mapOf({{0, 1, 0}, {0, 0, 0}});
    FePointList points;
    points.emplace_back(FePoint::get(8, 8));
    points.emplace_back(FePoint::get(40, 8)); // behind the wall
    points.emplace_back(FePoint::get(40, 24));
    // The wall between the first two points blocks the ray, so neither can be dropped, and the
    // last point is kept in any case.
    map->raySimplifyPath(points);
    EXPECT_TRUE(points[0]);
    EXPECT_TRUE(points[1]);
    EXPECT_TRUE(points[2]);
    auto path = map->findPath(FePoint::weak(8, 8), FePoint::weak(40, 8), true, true);
    ASSERT_TRUE(path.has_value());
    // With both simplifying steps on, the ends must still be the exact points passed in.
    EXPECT_EQ(coords(*path).front(), (std::pair<double, double>{8, 8}));
    EXPECT_EQ(coords(*path).back(), (std::pair<double, double>{40, 8}));
}
