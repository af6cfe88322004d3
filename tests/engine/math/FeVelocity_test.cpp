#include "engine/math/FeVelocity.h"

#include <gtest/gtest.h>

#include "engine/math/FePoint.h"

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
INSTANTIATE_TEST_SUITE_P(
    Cases, FeVelocityComputeTest,
    ::testing::Values(VelocityCase{100, 0, 50, 0, 0.5, 75}, VelocityCase{10, 0, 50, 0, 0.5, 0},
                      VelocityCase{-10, 0, 50, 0, 0.5, 0}, VelocityCase{-100, 0, 50, 0, 0.5, -75},
                      VelocityCase{100, 10, 50, 0, 1, 110}, VelocityCase{100, 10, 0, 105, 1, 105},
                      VelocityCase{-200, 0, 0, 150, 1, -150}, VelocityCase{200, 0, 0, 0, 1, 200},
                      // A tiny acceleration still switches drag off.
                      VelocityCase{100, 1e-12, 50, 0, 1, 100 + 1e-12}));

TEST(FeVelocity, FromAngleHandsOutHeldPoint) {
    FePoint* v = FeVelocity::velocityFromAngle(-90, 100);
    EXPECT_NEAR(v->x, 0, 1e-12);
    EXPECT_NEAR(v->y, -100, 1e-12);
    EXPECT_FALSE(v->_weak);
    EXPECT_FALSE(v->_inPool);
    v->put();
}

} // namespace
} // namespace feather
