/*
 * Checks the angle helpers, mostly through small tables of input and expected degrees. Screen
 * coordinates are used, with y growing downwards, so 90 degrees points down and -90 up. Where a
 * function can answer in both units, the radian result is compared with the same table value
 * converted here.
 */
#include "engine/math/FeAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input/touch/FeTouch.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeObject.h"

namespace feather {
namespace {

// Kept separate from the engine's own constants, so that an error in those cannot cancel itself
// out.
constexpr double PI = 3.141592653589793;

struct WrapCase {
    double in, expected;
};
class FeAngleWrapTest : public ::testing::TestWithParam<WrapCase> {};
// Both 180 and -180 are left as they are, though they name the same direction.
TEST_P(FeAngleWrapTest, IntoOneTurnBothEndsInclusive) {
    EXPECT_DOUBLE_EQ(FeAngle::wrapAngle(GetParam().in), GetParam().expected);
}
// Whole turns are removed until the value fits: 190 - 360 = -170, 725.5 - 720 = 5.5, and 3600090
// minus 10000 turns leaves 90. 540 - 360 lands on 180 and stays there.
INSTANTIATE_TEST_SUITE_P(Cases, FeAngleWrapTest,
                         ::testing::Values(WrapCase{190, -170}, WrapCase{-190, 170}, WrapCase{540, 180},
                                           WrapCase{180, 180}, WrapCase{-180, -180}, WrapCase{0, 0},
                                           WrapCase{725.5, 5.5}, WrapCase{-1080, 0},
                                           WrapCase{3600000 + 90, 90}));

TEST(FeAngle, WrapAngleEndsForNonFiniteAndHugeInput) {
    EXPECT_TRUE(std::isnan(FeAngle::wrapAngle(std::numeric_limits<double>::quiet_NaN())));
    double inf = FeAngle::wrapAngle(std::numeric_limits<double>::infinity());
    double negInf = FeAngle::wrapAngle(-std::numeric_limits<double>::infinity());
    // Phrased as "not outside the range" so that NaN passes too: every comparison with NaN is
    // false.
    EXPECT_FALSE(inf > 180 || inf < -180);
    EXPECT_FALSE(negInf > 180 || negInf < -180);
    // Near 1e300 neighbouring doubles lie much further apart than 360, so taking off one turn at a
    // time would never change the value and never end.
    double huge = FeAngle::wrapAngle(1e300);
    EXPECT_TRUE(huge >= -180 && huge <= 180);
}

struct FacingCase {
    int32_t facing;
    double degrees;
};
class FeAngleFacingTest : public ::testing::TestWithParam<FacingCase> {};
// Facing bits can be combined: 0x1 is 180 and 0x100 is -90, and together, as 0x101, they give the
// diagonal -135. No bits, or all four at once, give 0.
TEST_P(FeAngleFacingTest, TableInDegreesAndRadians) {
    EXPECT_DOUBLE_EQ(FeAngle::angleFromFacing(GetParam().facing, true), GetParam().degrees);
    EXPECT_DOUBLE_EQ(FeAngle::angleFromFacing(GetParam().facing), GetParam().degrees * PI / 180);
}
INSTANTIATE_TEST_SUITE_P(Facings, FeAngleFacingTest,
                         ::testing::Values(FacingCase{0x1, 180}, FacingCase{0x10, 0}, FacingCase{0x100, -90},
                                           FacingCase{0x1000, 90}, FacingCase{0x101, -135},
                                           FacingCase{0x110, -45}, FacingCase{0x1001, 135},
                                           FacingCase{0x1010, 45}, FacingCase{0x1111, 0}, FacingCase{0, 0}));

TEST(FeAngle, ConversionsAndConstants) {
    // Allows for rounding, since neither factor can be held exactly.
    EXPECT_NEAR(FeAngle::get_TO_DEG() * FeAngle::get_TO_RAD(), 1, 1e-15);
    EXPECT_DOUBLE_EQ(FeAngle::asDegrees(PI), 180);
    EXPECT_DOUBLE_EQ(FeAngle::asRadians(-90), -PI / 2);
    EXPECT_DOUBLE_EQ(FeAngle::angleFromFacing(0x100), -PI / 2);
}

TEST(FeAngle, CartesianAndPolarUseGivenPointOrHandOutAHeldOne) {
    // Without a point argument the result comes from the pool. It is neither weak nor marked as
    // pooled, so it belongs to the caller until put() returns it.
    FePoint* p = FeAngle::getCartesianCoords(10, 90);
    EXPECT_NEAR(p->x, 0, 1e-12);
    EXPECT_NEAR(p->y, 10, 1e-12);
    EXPECT_FALSE(p->_weak);
    EXPECT_FALSE(p->_inPool);

    // A given point is overwritten and returned. Here x becomes the length, 5, and y the angle,
    // -90.
    EXPECT_EQ(FeAngle::getPolarCoords(0, -5, p), p);
    EXPECT_DOUBLE_EQ(p->x, 5);
    EXPECT_DOUBLE_EQ(p->y, -90);
    p->put();
}

struct TouchAngleCase {
    int32_t screenX, screenY;
    double degrees;
};
class FeAngleTouchTest : public ::testing::TestWithParam<TouchAngleCase> {};
TEST_P(FeAngleTouchTest, FromTheObjectsScreenPosition) {
    // Angles start at the object's position (100, 50), not at the centre of its 10 by 10 box: a
    // touch at (100, 150) gives exactly 90, which it would not from (105, 55).
    auto o = std::make_shared<FeObject>(100, 50, 10, 10);
    FeTouch touch;
    touch.screenX = GetParam().screenX;
    touch.screenY = GetParam().screenY;
    EXPECT_DOUBLE_EQ(FeAngle::angleBetweenTouch(o, touch, true), GetParam().degrees);
    EXPECT_DOUBLE_EQ(FeAngle::angleBetweenTouch(o, touch), GetParam().degrees * PI / 180);
}
// The last case puts the touch exactly on the object's position, where no direction exists and the
// answer is 0.
INSTANTIATE_TEST_SUITE_P(Cases, FeAngleTouchTest,
                         ::testing::Values(TouchAngleCase{200, 50, 0}, TouchAngleCase{100, 150, 90},
                                           TouchAngleCase{0, 50, 180}, TouchAngleCase{100, 0, -90},
                                           TouchAngleCase{100, 50, 0}));

TEST(FeAngleMouse, AMissingObjectGivesZero) {
    EXPECT_DOUBLE_EQ(FeAngle::angleBetweenMouse(nullptr, true), 0);
}

TEST(FeAngleTouch, AMissingObjectGivesZero) {
    FeTouch touch;
    // Chosen so that treating the missing object as the origin would show: that would give about
    // 14 degrees instead of 0.
    touch.screenX = 200;
    touch.screenY = 50;
    EXPECT_DOUBLE_EQ(FeAngle::angleBetweenTouch(nullptr, touch, true), 0);
    EXPECT_DOUBLE_EQ(FeAngle::angleBetweenTouch(nullptr, touch), 0);
}

} // namespace
} // namespace feather
