/*
 * Checks a pooled rectangle type: overlap, containment, intersection, union, edge access,
 * rounding, tolerant equality and exchange with the platform rectangle. Rectangles under test
 * mostly live on the stack, while arguments come from weak() and go back to the pool inside the
 * call that reads them. Objects from get() stay held until put(). The pools are static and shared
 * between tests, so a test that takes a held object also puts it back.
 */
#include "engine/math/FeRect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/FePoint.h"
#include "platform/display/Rectangle.h"

namespace feather {
namespace {

struct R {
    double x, y, w, h;
};

// Compares within four units in the last place, so derived widths need not match bit for bit. A
// NaN field fails, and ownership of the rectangle stays with the caller.
void expectRect(const FeRect* r, R e) {
    EXPECT_DOUBLE_EQ(r->x, e.x);
    EXPECT_DOUBLE_EQ(r->y, e.y);
    EXPECT_DOUBLE_EQ(r->width, e.w);
    EXPECT_DOUBLE_EQ(r->height, e.h);
}

struct OverlapCase {
    R other;
    bool overlaps;
};
class FeRectOverlapTest : public ::testing::TestWithParam<OverlapCase> {};
TEST_P(FeRectOverlapTest, StrictOnEveryEdgeAndConsumesWeakArgument) {
    FeRect r(0, 0, 10, 10);
    R o = GetParam().other;
    FeRect* other = FeRect::weak(o.x, o.y, o.w, o.h);
    EXPECT_EQ(r.overlaps(other), GetParam().overlaps);
    // Reading the flag after the call works because a pooled object stays allocated once it is
    // back in the pool.
    EXPECT_TRUE(other->_inPool);
}
// Touching is not overlapping: x = 10 starts exactly on the right edge and (-5, -5) ends exactly
// on the corner (0, 0), while 9.5 shares half a unit.
INSTANTIATE_TEST_SUITE_P(Cases, FeRectOverlapTest,
                         ::testing::Values(OverlapCase{{10, 0, 5, 5}, false},
                                           OverlapCase{{9.5, 0, 5, 5}, true},
                                           OverlapCase{{-5, -5, 5, 5}, false},
                                           OverlapCase{{2, 2, 1, 1}, true}));

TEST(FeRect, ContainsPointIncludesEdgesAndConsumesWeakPoint) {
    FeRect r(0, 0, 10, 10);
    FePoint* p = FePoint::weak(10, 10);
    EXPECT_TRUE(r.containsPoint(p));
    EXPECT_TRUE(p->_inPool);
    // A point from get() is not weak, so containsPoint leaves it out of the pool and the test has
    // to put it back.
    FePoint* outside = FePoint::get(10.01, 5);
    EXPECT_FALSE(r.containsPoint(outside));
    EXPECT_FALSE(outside->_inPool);
    outside->put();
}

TEST(FeRect, IntersectionMakesResultOrLeavesGivenOneAlone) {
    FeRect a(0, 0, 10, 10);
    // The shared span runs from max(0, 5) = 5 to min(10, 15) = 10 on both axes, which gives 5 by
    // 5.
    FeRect* hit = a.intersection(FeRect::weak(5, 5, 10, 10));
    expectRect(hit, {5, 5, 5, 5});
    hit->put();

    FeRect* none = a.intersection(FeRect::weak(10, 0, 5, 5));
    expectRect(none, {0, 0, 0, 0});
    EXPECT_TRUE(none->get_isEmpty());
    none->put();

    // Even a weak rectangle survives when it is passed as the result, so the caller still owes it
    // a put(). With no overlap its old values stay.
    FeRect* given = FeRect::weak(1, 2, 3, 4);
    FeRect* arg = FeRect::weak(0, 10, 5, 5); // overlaps on x, touches on y
    EXPECT_EQ(a.intersection(arg, given), given);
    expectRect(given, {1, 2, 3, 4});
    EXPECT_TRUE(arg->_inPool);
    EXPECT_FALSE(given->_inPool) << "the result is never consumed";
    given->put();
}

TEST(FeRect, UnionAndPointSpans) {
    FeRect r(0, 0, 10, 10);
    // The right edge becomes max(10, 25) = 25, and both rectangles end at y = 10.
    r.union_(FeRect::weak(20, 5, 5, 5));
    expectRect(&r, {0, 0, 25, 10});

    FePoint* p1 = FePoint::weak(5, 1);
    FePoint* p2 = FePoint::weak(2, 7);
    // The corners may come in any order: the smaller x and y give the origin (2, 1), the
    // differences give 3 by 6.
    r.fromTwoPoints(p1, p2);
    expectRect(&r, {2, 1, 3, 6});
    EXPECT_TRUE(p1->_inPool);
    EXPECT_TRUE(p2->_inPool);

    FeRect s(0, 0, 10, 10);
    s.unionWithPoint(FePoint::weak(-5, 20));
    expectRect(&s, {-5, 0, 15, 20});
}

struct EdgeCase {
    const char* name;
    double (FeRect::*setter)(double);
    R expected;
};
class FeRectEdgeTest : public ::testing::TestWithParam<EdgeCase> {};
// Writing left = 4 moves x and shrinks the width to 10 - 4 = 6, so the right edge stays at 10. The
// setter returns the value written, not the new size.
TEST_P(FeRectEdgeTest, WritingOneEdgeKeepsTheOpposite) {
    FeRect r(0, 0, 10, 10);
    EXPECT_EQ((r.*GetParam().setter)(4), 4);
    expectRect(&r, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Edges, FeRectEdgeTest,
                         ::testing::Values(EdgeCase{"left", &FeRect::set_left, {4, 0, 6, 10}},
                                           EdgeCase{"right", &FeRect::set_right, {0, 0, 4, 10}},
                                           EdgeCase{"top", &FeRect::set_top, {0, 4, 10, 6}},
                                           EdgeCase{"bottom", &FeRect::set_bottom, {0, 0, 10, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FeRect, EdgeReadsAndEmptiness) {
    FeRect r(1, 2, 3, 4);
    EXPECT_EQ(r.get_left(), 1);
    EXPECT_EQ(r.get_right(), 4);
    EXPECT_EQ(r.get_top(), 2);
    EXPECT_EQ(r.get_bottom(), 6);
    // One zero side is enough to be empty, but a negative side does not count as zero.
    EXPECT_TRUE(FeRect(5, 5, 0, 10).get_isEmpty());
    EXPECT_FALSE(FeRect(5, 5, -1, 10).get_isEmpty());
}

TEST(FeRect, CopyToWithWeakTargetReturnsItButPoolsIt) {
    FeRect src(1, 2, 3, 4);
    FeRect* target = FeRect::weak();
    EXPECT_EQ(src.copyTo(target), target);
    EXPECT_TRUE(target->_inPool);
    // The target went back to the pool during copyTo, so the next get() hands out the same object.
    // A caller that kept the returned pointer would then share it with a new owner.
    FeRect* again = FeRect::get(9, 9, 9, 9);
    EXPECT_EQ(again, target);
    again->put();
}

TEST(FeRect, EqualsToleranceInclusive) {
    FeRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.equals(FeRect::weak(1e-7, 0, 10, 10)));
    EXPECT_FALSE(r.equals(FeRect::weak(2e-7, 0, 10, 10)));
}

TEST(FeRect, RoundingPassesThroughInt) {
    // Halves round upwards, also below zero: -0.5 becomes 0 and -2.5 becomes -2.
    FeRect r(0.5, -0.5, 2.5, -2.5);
    r.round();
    expectRect(&r, {1, 0, 3, -2});
    // 4294967301 is 2^32 + 5 and wraps to 5 on its way through a 32-bit integer; NaN comes out as
    // 0.
    FeRect f(-0.5, 1.5, 4294967301.0, NAN);
    f.floor();
    expectRect(&f, {-1, 1, 5, 0});
    FeRect c(-0.5, 1.2, 0, 0);
    c.ceil();
    expectRect(&c, {0, 2, 0, 0});
}

TEST(FeRect, PutTwiceStoresOnceAndPutWeakIgnoresHeld) {
    FeRect* r = FeRect::get();
    r->putWeak();
    EXPECT_FALSE(r->_inPool);
    // Measured while r is out of the pool, so one successful put() raises it by exactly one.
    int32_t before = FeRect::_pool().get_length();
    r->put();
    r->put();
    EXPECT_EQ(FeRect::_pool().get_length(), before + 1);
}

TEST(FeRect, FlashExchangeAndText) {
    FeRect r(1, 2, 3, 4);
    EXPECT_EQ(r.copyToFlash(), platform::Rectangle(1, 2, 3, 4));
    r.copyFromFlash(platform::Rectangle(5, 6, 7, 8));
    expectRect(&r, {5, 6, 7, 8});
    r.offset(1, -1)->setSize(2, 2);
    expectRect(&r, {6, 5, 2, 2});
    EXPECT_EQ(r.toString(), "(x: 6 | y: 5 | w: 2 | h: 2)");
}

} // namespace
} // namespace feather
