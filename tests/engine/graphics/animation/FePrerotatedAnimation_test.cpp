/*
 * Checks how an angle is mapped to one of a set of pre-drawn rotations. The constructor derives
 * the number of rotations from the step in degrees, and set_angle() then picks the nearest one as
 * curIndex while keeping the angle as given.
 */
#include "engine/graphics/animation/FePrerotatedAnimation.h"

#include <gtest/gtest.h>

namespace {

using feather::FePrerotatedAnimation;

struct AngleCase {
    const char* name;
    double angle;
    int32_t frame;
};

// Lets a failing case print its name instead of its raw bytes.
void PrintTo(const AngleCase& c, std::ostream* os) {
    *os << c.name;
}

class PrerotatedFrame : public testing::TestWithParam<AngleCase> {};

TEST_P(PrerotatedFrame, StepOfTenDegrees) {
    FePrerotatedAnimation animation(nullptr, 10);
    EXPECT_EQ(animation.rotations, 36);
    animation.set_angle(GetParam().angle);
    EXPECT_EQ(animation.curIndex, GetParam().frame);
    // Only the index wraps: 725 stays 725 as the angle.
    EXPECT_EQ(animation.angle, GetParam().angle);
}

// The index is angle / 10 rounded with halves going up, then wrapped into 0 to 35. So 355 gives
// 35.5, then 36, then 0, while -5.5 gives -0.55, then -1, then 35.
INSTANTIATE_TEST_SUITE_P(
    Table, PrerotatedFrame,
    testing::Values(AngleCase{"zero", 0, 0}, AngleCase{"five", 5, 1}, AngleCase{"fourPointNineNine", 4.99, 0},
                    AngleCase{"fourteen", 14, 1}, AngleCase{"fifteen", 15, 2},
                    AngleCase{"threeFiftyFour", 354, 35}, AngleCase{"threeFiftyFive", 355, 0},
                    AngleCase{"threeFiftyNine", 359, 0}, AngleCase{"minusOne", -1, 0},
                    AngleCase{"minusFivePointFive", -5.5, 35}, AngleCase{"sevenTwentyFive", 725, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FePrerotatedAnimation, RotationsAreTheNearestWholeCount) {
    // 360 / 7 is about 51.4, which rounds to 51.
    EXPECT_EQ(FePrerotatedAnimation(nullptr, 7).rotations, 51);
    EXPECT_EQ(FePrerotatedAnimation(nullptr, 7.2).rotations, 50);
}

// A step that makes no rotation frame used to take the frame index modulo 0.
TEST(FePrerotatedAnimation, StepWithoutFramesOnlyKeepsTheAngle) {
    // 800 gives 0.45, which rounds to 0; -10 would give a negative count, and 0 has no quotient at
    // all.
    for (double step : {0.0, -10.0, 800.0}) {
        FePrerotatedAnimation animation(nullptr, step);
        EXPECT_EQ(animation.rotations, 0);
        animation.set_angle(45);
        EXPECT_EQ(animation.curIndex, 0);
        EXPECT_EQ(animation.angle, 45);
    }
}

} // namespace
