/*
 * Checks the motion helpers, from one axis in one frame up to steering a whole object. The numeric
 * step combines acceleration, drag and a speed limit. The steering calls write an object's
 * velocity, acceleration and top speed together, splitting each along a direction given as an
 * angle or by a touch.
 */
#include "engine/math/FeVelocity.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/touch/FeTouch.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeObject.h"

namespace feather {
namespace {

struct VelocityCase {
    double velocity, acceleration, drag, max, elapsed, expected;
};
class FeVelocityComputeTest : public ::testing::TestWithParam<VelocityCase> {};
TEST_P(FeVelocityComputeTest, OneAxisOneFrame) {
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(FeVelocity::computeVelocity(c.velocity, c.acceleration, c.drag, c.max, c.elapsed),
                     c.expected);
}
// Drag takes 50 * 0.5 = 25 off a speed of 100, and stops a speed of 10 at zero instead of
// reversing it. It applies only without acceleration, so 100 with acceleration 10 reaches 110. A
// maximum limits both directions, and a maximum of 0 means no limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeVelocityComputeTest,
    ::testing::Values(VelocityCase{100, 0, 50, 0, 0.5, 75}, VelocityCase{10, 0, 50, 0, 0.5, 0},
                      VelocityCase{-10, 0, 50, 0, 0.5, 0}, VelocityCase{-100, 0, 50, 0, 0.5, -75},
                      VelocityCase{100, 10, 50, 0, 1, 110}, VelocityCase{100, 10, 0, 105, 1, 105},
                      VelocityCase{-200, 0, 0, 150, 1, -150}, VelocityCase{200, 0, 0, 0, 1, 200},
                      // A tiny acceleration still switches drag off.
                      VelocityCase{100, 1e-12, 50, 0, 1, 100 + 1e-12}));

TEST(FeVelocity, FromAngleHandsOutHeldPoint) {
    // The angle is in degrees and y grows downwards, so -90 points up.
    FePoint* v = FeVelocity::velocityFromAngle(-90, 100);
    EXPECT_NEAR(v->x, 0, 1e-12);
    EXPECT_NEAR(v->y, -100, 1e-12);
    EXPECT_FALSE(v->_weak);
    EXPECT_FALSE(v->_inPool);
    v->put();
}

struct SteerCase {
    double radians;
    bool zeroVelocity;
};
class FeVelocitySteerTest : public ::testing::TestWithParam<SteerCase> {};
TEST_P(FeVelocitySteerTest, AccelerateFromAngleSharesTheTopSpeedAlongTheDirection) {
    const auto& c = GetParam();
    auto o = std::make_shared<FeObject>();
    o->velocity->set(3, 4);
    FeVelocity::accelerateFromAngle(o, c.radians, 10, 100, c.zeroVelocity);
    EXPECT_DOUBLE_EQ(o->velocity->x, c.zeroVelocity ? 0 : 3);
    EXPECT_DOUBLE_EQ(o->velocity->y, c.zeroVelocity ? 0 : 4);
    EXPECT_DOUBLE_EQ(o->acceleration->x, std::cos(c.radians) * 10);
    EXPECT_DOUBLE_EQ(o->acceleration->y, std::sin(c.radians) * 10);
    // The limit is a size and must not be negative: at 2.5 radians the cosine is about -0.8, so
    // without the absolute value x would get a limit near -80.
    EXPECT_DOUBLE_EQ(o->maxVelocity->x, std::fabs(std::cos(c.radians) * 100));
    EXPECT_DOUBLE_EQ(o->maxVelocity->y, std::fabs(std::sin(c.radians) * 100));
}
INSTANTIATE_TEST_SUITE_P(Cases, FeVelocitySteerTest,
                         ::testing::Values(SteerCase{0, true}, SteerCase{2.5, false}, SteerCase{-1.2, true}));

TEST(FeVelocityTowardsTouch, ZeroesVelocityAndAcceleratesTowardsTheTouch) {
    // The direction is taken from the object's position, not its middle at (12, 12); otherwise
    // this touch would also pull sideways.
    auto o = std::make_shared<FeObject>(10, 10, 4, 4);
    o->velocity->set(5, 5);
    FeTouch touch;
    touch.screenX = 10;
    touch.screenY = 60; // straight down from the object's screen position
    FeVelocity::accelerateTowardsTouch(o, touch, 20, 50);
    EXPECT_DOUBLE_EQ(o->velocity->x, 0);
    EXPECT_NEAR(o->acceleration->x, 0, 1e-12);
    EXPECT_DOUBLE_EQ(o->acceleration->y, 20);
    EXPECT_DOUBLE_EQ(o->maxVelocity->y, 50);
}

} // namespace
} // namespace feather
