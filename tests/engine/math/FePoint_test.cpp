/*
 * Checks the pooled life of points and their arithmetic. A point from get is held until put, while
 * a weak one goes back to the pool as soon as an operation consumes it as an argument. The pool is
 * shared by the whole process, so tests compare its length before and after, or drain it first,
 * and hand back what they took. The later groups fix numeric behaviour such as tolerance,
 * approximate angles and sines, and rounding through a 32-bit integer.
 */
#include "engine/math/FePoint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/FeRect.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"

namespace feather {
namespace {

// Takes every free point out of the pool (and frees it), so a test can start from an empty pool.
void drainPointPool() {
    // The length must be read before clear resets it. It also limits the deletion to free entries:
    // slots past it can still name points that were handed out and belong to someone else.
    int32_t free = FePoint::_pool().get_length();
    std::vector<FePoint*> old = FePoint::_pool().clear();
    for (int32_t i = 0; i < free; ++i)
        delete old[static_cast<size_t>(i)];
}

TEST(FePointPool, GetOnEmptyPoolGivesNewHeldPointAtOrigin) {
    drainPointPool();
    FePoint* p = FePoint::get();
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, 0);
    EXPECT_FALSE(p->_weak);
    EXPECT_FALSE(p->_inPool);
    // A point made because the pool was empty is not recorded there, so the length stays 0 until
    // put.
    EXPECT_EQ(FePoint::_pool().get_length(), 0);
    p->put();
}

TEST(FePointPool, PutTwiceStoresOnce) {
    FePoint* p = FePoint::get(1, 2);
    // Read after get, which may itself have taken a point out. The two puts may then add exactly
    // one entry.
    int32_t before = FePoint::_pool().get_length();
    p->put();
    p->put();
    EXPECT_EQ(FePoint::_pool().get_length(), before + 1);
    EXPECT_TRUE(p->_inPool);
}

TEST(FePointPool, WeakArgumentReturnsToPoolAndIsHandedOutNext) {
    FePoint* held = FePoint::get(1, 1);
    FePoint* weak = FePoint::weak(3, 4);
    EXPECT_TRUE(weak->_weak);
    held->addPoint(weak);
    EXPECT_EQ(held->x, 4);
    EXPECT_EQ(held->y, 5);
    EXPECT_TRUE(weak->_inPool);
    FePoint* next = FePoint::get(7, 8);
    // The pool hands out the last stored object first, so the point that addPoint has just
    // returned comes back at once, with its weak mark cleared and its coordinates set anew.
    EXPECT_EQ(next, weak);
    EXPECT_FALSE(next->_weak);
    EXPECT_EQ(next->x, 7);
    next->put();
    held->put();
}

// Each consuming operation must put a weak argument back, however it uses it.
using Consumer = void (*)(FePoint* self, FePoint* arg);
struct ConsumerCase {
    const char* name;
    Consumer call;
};
class FePointConsumesTest : public ::testing::TestWithParam<ConsumerCase> {};

// The same operation runs twice, first with a weak argument and then with a held one. Its numeric
// result is ignored, so it does not matter that the first call may already have changed self.
TEST_P(FePointConsumesTest, WeakArgumentIsPooledAfterTheCall) {
    FePoint* self = FePoint::get(2, 3);
    FePoint* arg = FePoint::weak(1, 1);
    GetParam().call(self, arg);
    // The argument is already back in the pool here. Reading it is allowed because the pool flags
    // stay readable, while the coordinates of a free point must not be touched.
    EXPECT_TRUE(arg->_inPool);
    EXPECT_FALSE(arg->_weak);
    // A held argument is left alone.
    FePoint* kept = FePoint::get(1, 1);
    GetParam().call(self, kept);
    EXPECT_FALSE(kept->_inPool);
    kept->put();
    self->put();
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// ConsumerCase. A new operation that takes a point argument needs a line here for its weak
// handling to be checked.
INSTANTIATE_TEST_SUITE_P(
    Operations, FePointConsumesTest,
    ::testing::Values(ConsumerCase{"addPoint", [](FePoint* s, FePoint* a) { s->addPoint(a); }},
                      ConsumerCase{"subtractPoint", [](FePoint* s, FePoint* a) { s->subtractPoint(a); }},
                      ConsumerCase{"copyFrom", [](FePoint* s, FePoint* a) { s->copyFrom(a); }},
                      ConsumerCase{"distanceTo", [](FePoint* s, FePoint* a) { s->distanceTo(a); }},
                      ConsumerCase{"rotate", [](FePoint* s, FePoint* a) { s->rotate(a, 30); }},
                      ConsumerCase{"angleBetween", [](FePoint* s, FePoint* a) { s->angleBetween(a); }},
                      ConsumerCase{"equals", [](FePoint* s, FePoint* a) { s->equals(a); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FePointPool, PutWeakOnHeldPointDoesNothing) {
    FePoint* p = FePoint::get();
    p->putWeak();
    EXPECT_FALSE(p->_inPool);
    p->put();
}

TEST(FePointPool, FreeStandingPointEntersPoolThroughPut) {
    FePoint* p = new FePoint(5, 6); // owned by the pool once put
    EXPECT_FALSE(p->_inPool);
    p->put();
    EXPECT_TRUE(p->_inPool);
    // Being the last one stored, the point is the next handed out, which proves that the pool kept
    // this very object and not a copy.
    EXPECT_EQ(FePoint::get(), p);
    p->put();
}

TEST(FePointCopy, CopyToKeepsWeakTargetAndMakesHeldPointWhenNoneGiven) {
    FePoint* src = FePoint::get(3, 4);
    FePoint* target = FePoint::weak();
    // A copy target is written to, not consumed. It keeps its weak mark and stays out of the pool,
    // so it has to be put back by hand below.
    EXPECT_EQ(src->copyTo(target), target);
    EXPECT_TRUE(target->_weak);
    EXPECT_FALSE(target->_inPool);
    EXPECT_EQ(target->x, 3);
    FePoint* made = src->copyTo();
    EXPECT_FALSE(made->_weak);
    EXPECT_FALSE(made->_inPool);
    EXPECT_EQ(made->y, 4);
    made->put();
    target->put();
    src->put();
}

TEST(FePointCopy, InRectDoesNotConsumeWeakRectangle) {
    FePoint* p = FePoint::get(10, 10);
    FeRect* r = FeRect::weak(0, 0, 10, 10);
    // The point (10, 10) is the far corner of the rectangle, so this also fixes that the far edges
    // count as inside.
    EXPECT_TRUE(p->inRect(r));
    EXPECT_FALSE(r->_inPool);
    EXPECT_TRUE(r->_weak);
    r->put();
    p->put();
}

TEST(FePointCopy, FlashExchange) {
    FePoint p(2, 3);
    platform::Point flash = p.copyToFlash();
    EXPECT_EQ(flash, platform::Point(2, 3));
    platform::Point other(10, 10);
    // The result is written into the argument: (10, 10) plus (2, 3) gives (12, 13), and
    // subtracting the unchanged p restores (10, 10).
    p.addToFlash(other);
    EXPECT_EQ(other, platform::Point(12, 13));
    p.subtractFromFlash(other);
    EXPECT_EQ(other, platform::Point(10, 10));
    p.copyFromFlash(platform::Point(-1, 7));
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 7);
}

struct EqualsCase {
    double otherX;
    bool expected;
};
class FePointEqualsTest : public ::testing::TestWithParam<EqualsCase> {};
// The limit is 1e-7 and the limit itself still counts as equal, so a change from <= to < would
// fail the first case.
TEST_P(FePointEqualsTest, ToleranceIsInclusive) {
    FePoint a(0, 0);
    FePoint b(GetParam().otherX, 0);
    EXPECT_EQ(a.equals(&b), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, FePointEqualsTest,
                         ::testing::Values(EqualsCase{1e-7, true}, EqualsCase{2e-7, false},
                                           EqualsCase{0, true}));

struct AngleCase {
    double x, y, expected;
};
class FePointAngleTest : public ::testing::TestWithParam<AngleCase> {};
TEST_P(FePointAngleTest, ClockwiseFromStraightUp) {
    FePoint origin(0, 0);
    FePoint other(GetParam().x, GetParam().y);
    EXPECT_NEAR(origin.angleBetween(&other), GetParam().expected, 1e-9);
}
// The y axis points down, so (0, -1) is straight up, and directions to the left give negative
// angles. The case (2, 1) expects 120 although the exact angle is about 116.57: the method
// approximates, and an exact arctangent would fail here. Coinciding points give 0.
INSTANTIATE_TEST_SUITE_P(Directions, FePointAngleTest,
                         ::testing::Values(AngleCase{0, -1, 0}, AngleCase{1, 0, 90}, AngleCase{0, 1, 180},
                                           AngleCase{-1, 0, -90}, AngleCase{1, 1, 135},
                                           AngleCase{-1, -1, -45}, AngleCase{2, 1, 120}, AngleCase{0, 0, 0}));

TEST(FePointRotate, UsesFastSineAboutPivot) {
    FePoint p(10, 0);
    FePoint pivot(0, 0);
    p.rotate(&pivot, 90);
    // The fast sine leaves a small error at a right angle, about -3.6e-9 after scaling by 10. The
    // narrow tolerance makes a switch to the standard cosine fail, since its error is far smaller.
    EXPECT_NEAR(p.x, -3.6e-9, 1e-9);
    EXPECT_NE(p.x, 0);
    EXPECT_NEAR(p.y, 10, 1e-6);

    FePoint q(2, 1);
    FePoint centre(1, 1);
    q.rotate(&centre, 180);
    EXPECT_NEAR(q.x, 0, 1e-3);
    EXPECT_NEAR(q.y, 1, 1e-3);
}

struct RoundCase {
    const char* name;
    FePoint* (FePoint::*op)();
    double in, expected;
};
class FePointRoundTest : public ::testing::TestWithParam<RoundCase> {};
TEST_P(FePointRoundTest, PassesThroughInt) {
    FePoint p(GetParam().in, GetParam().in);
    (p.*GetParam().op)();
    EXPECT_EQ(p.x, GetParam().expected);
    EXPECT_EQ(p.y, GetParam().expected);
    // Equality treats -0.0 and 0.0 as the same, so the sign bit is tested separately. The ceiling
    // of -0.5 is -0.0 as a double, but passing through an integer drops the sign.
    if (GetParam().expected == 0) {
        EXPECT_FALSE(std::signbit(p.x)) << "no negative zero";
    }
}
// Halves round towards positive infinity: -2.5 becomes -2, whereas std::round would give -3.
INSTANTIATE_TEST_SUITE_P(
    Cases, FePointRoundTest,
    ::testing::Values(RoundCase{"roundHalfUp", &FePoint::round, 2.5, 3},
                      RoundCase{"roundNegativeHalfUp", &FePoint::round, -2.5, -2},
                      RoundCase{"floorNegative", &FePoint::floor, -0.5, -1},
                      RoundCase{"ceilNegativeGivesPlainZero", &FePoint::ceil, -0.5, 0},
                      // Outside the Int range only the low 32 bits remain: 2^32 + 5 becomes 5.
                      RoundCase{"floorWrapsLow32Bits", &FePoint::floor, 4294967301.5, 5},
                      RoundCase{"floorNaNGivesZero", &FePoint::floor, NAN, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FePointOps, ArithmeticWritesXThenY) {
    FePoint p(1, 2);
    // Each call returns the point, so they chain in order: x is (1 + 1 - 0.5) * 2 = 3 and y is (2
    // + 1 - 0.5) * 2 = 5.
    p.add(1, 1)->subtract(0.5, 0.5)->scale(2);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 5);
    // A rectangle of zero size still contains its own corner.
    EXPECT_TRUE(p.inCoords(3, 5, 0, 0));
    EXPECT_FALSE(p.inCoords(3.0001, 5, 0, 0));
    FePoint other(6, 9);
    EXPECT_DOUBLE_EQ(p.distanceTo(&other), 5);
}

TEST(FePointOps, TransformUsesCoordinatesFromBeforeTheCall) {
    FePoint p(1, 2);
    p.transform(platform::Matrix(0, 1, -1, 0, 10, 20));
    EXPECT_EQ(p.x, 1 * 0 + 2 * -1 + 10);
    // The new x is 8. Had it been stored before y was computed, y would be 8 + 20 = 28 instead of
    // 21.
    EXPECT_EQ(p.y, 1 * 1 + 2 * 0 + 20);
}

TEST(FePointOps, ToStringListsXAndY) {
    FePoint p(1.5, -2);
    EXPECT_EQ(p.toString(), "(x: 1.5 | y: -2)");
}

} // namespace
} // namespace feather
