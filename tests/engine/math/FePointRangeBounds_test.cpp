/*
 * Builds bounds from four pooled points, a minimum and a maximum for both start and end, and
 * checks default filling, comparison, text output and the return of the points. Expected
 * coordinates are flattened into one struct, so a whole set is checked in a single call. The pool
 * is shared by the whole process, so the release test compares its length with an earlier reading
 * instead of assuming an empty pool.
 */
#include "engine/math/FePointRangeBounds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/math/FePoint.h"
#include "engine/math/FePool.h"

using feather::FePoint;
using feather::FePointRangeBounds;

namespace {

struct Coords {
    double smx, smy, sMx, sMy, emx, emy, eMx, eMy;
};

Coords coordsOf(const FePointRangeBounds& b) {
    return {b.start.min->x, b.start.min->y, b.start.max->x, b.start.max->y,
            b.end.min->x,   b.end.min->y,   b.end.max->x,   b.end.max->y};
}

void expectCoords(const FePointRangeBounds& b, const Coords& e) {
    const Coords c = coordsOf(b);
    EXPECT_EQ(c.smx, e.smx);
    EXPECT_EQ(c.smy, e.smy);
    EXPECT_EQ(c.sMx, e.sMx);
    EXPECT_EQ(c.sMy, e.sMy);
    EXPECT_EQ(c.emx, e.emx);
    EXPECT_EQ(c.emy, e.emy);
    EXPECT_EQ(c.eMx, e.eMx);
    EXPECT_EQ(c.eMy, e.eMy);
}

TEST(FePointRangeBounds, MissingCoordinatesFollowTheAxisDefaults) {
    FePointRangeBounds one(5);
    expectCoords(one, {5, 5, 5, 5, 5, 5, 5, 5});
    FePointRangeBounds two(1, 2);
    expectCoords(two, {1, 2, 1, 2, 1, 2, 1, 2});
    // Gaps are filled per axis: end.max.x takes the given end.min.x, 5, while end.min.y falls back
    // to start.min.y, 2, and end.max.y to start.max.y, 4.
    FePointRangeBounds five(1, 2, 3, 4, 5);
    expectCoords(five, {1, 2, 3, 4, 5, 2, 5, 4});
    EXPECT_EQ(five.set(1, 2, 3, 4, 5, 6, 7, 8), &five);
    expectCoords(five, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(five.active);
}

TEST(FePointRangeBounds, EqualityAllowsTheEngineTolerance) {
    FePointRangeBounds a(1, 2, 3, 4, 5, 6, 7, 8);
    FePointRangeBounds b(1.00000005, 2, 3, 4, 5, 6, 7, 8.00000005);
    FePointRangeBounds c(1, 2, 3, 4, 5, 6, 7, 8.001);
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equals(c));
}

TEST(FePointRangeBounds, TextForm) {
    FePointRangeBounds a(1, 2, 3, 4, 5, 6, 7, 8.12345);
    EXPECT_EQ(a.toString(),
              "(start.min.x: 1 | start.min.y: 2 | start.max.x: 3 | start.max.y: 4 | end.min.x: 5 | "
              "end.min.y: 6 | end.max.x: 7 | end.max.y: 8.123)");
}

TEST(FePointRangeBounds, DestroyReturnsThePointsToTheirPool) {
    const int32_t before = FePoint::_pool().get_length();
    FePointRangeBounds a(1);
    a.destroy();
    // Construction uses up to four free points and allocates the rest. With one free point it
    // takes that one and makes three, so four come back; with six free, the length returns to six.
    EXPECT_EQ(FePoint::_pool().get_length(), std::max(before, 4));
    EXPECT_EQ(a.start.min, nullptr);
    EXPECT_EQ(a.start.max, nullptr);
    EXPECT_EQ(a.end.min, nullptr);
    EXPECT_EQ(a.end.max, nullptr);
    a.destroy(); // a second call finds nothing to release
    const int32_t after = FePoint::_pool().get_length();
    { FePointRangeBounds dropped(2); }
    EXPECT_EQ(FePoint::_pool().get_length(), after); // dropping without destroy still hands the points back
}

} // namespace
