/*
 * Fixes the edge behaviour of the number helpers: conversion to 32-bit integers, clamping,
 * wrapping, rounding, comparison, hit tests and fast trigonometry. Tables cover the functions with
 * many boundary cases, and single tests cover the rest. NaN, infinity and the ends of the integer
 * range recur because plain casts or signed arithmetic on them would be undefined in C++. The
 * mouse test also replaces a global and has to put it back.
 */
#include "engine/math/FeMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/base/FeG.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/math/FeRect.h"
#include "platform/display/Rectangle.h"

namespace feather {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

struct ToIntCase {
    double in;
    int32_t expected;
};
class FeMathToIntTest : public ::testing::TestWithParam<ToIntCase> {};
TEST_P(FeMathToIntTest, TruncatesAndKeepsLow32Bits) {
    EXPECT_EQ(FeMath::toInt(GetParam().in), GetParam().expected);
}
// The fraction goes first, then the low 32 bits are kept: 4294967301.7 becomes 4294967301 = 2^32 +
// 5, giving 5. 2147483648 wraps to INT_MIN instead of saturating, and 1e300 is a multiple of 2^32,
// so it gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeMathToIntTest,
    ::testing::Values(ToIntCase{3.9, 3}, ToIntCase{-3.9, -3}, ToIntCase{2147483647.0, INT_MAX},
                      ToIntCase{2147483648.0, INT_MIN}, ToIntCase{2147483647.9, INT_MAX},
                      ToIntCase{-2147483648.9, INT_MIN}, ToIntCase{-2147483649.0, INT_MAX},
                      ToIntCase{-0.5, 0}, ToIntCase{4294967301.7, 5}, ToIntCase{-4294967301.7, -5},
                      ToIntCase{1e300, 0}, ToIntCase{NaN, 0}, ToIntCase{INF, 0}, ToIntCase{-INF, 0}));

TEST(FeMath, BoundAppliesMinThenMax) {
    EXPECT_EQ(FeMath::bound(3), 3);
    EXPECT_EQ(FeMath::bound(-1, 0, 10), 0);
    EXPECT_EQ(FeMath::bound(11, 0, 10), 10);
    // With crossed limits the order shows: 5 is raised to the minimum 10, then lowered to the
    // maximum 0.
    EXPECT_EQ(FeMath::bound(5, 10, 0), 0);
    EXPECT_EQ(FeMath::bound(-5, std::nullopt, 3), -5);
    EXPECT_TRUE(std::isnan(FeMath::bound(NaN, 0, 10)));
}

TEST(FeMath, InBoundsAndPointTestsIncludeEdges) {
    EXPECT_TRUE(FeMath::inBounds(0, 0, 10));
    EXPECT_TRUE(FeMath::inBounds(10, 0, 10));
    EXPECT_FALSE(FeMath::inBounds(10.5, 0, 10));
    // Without limits there is nothing to violate, so the value is in bounds.
    EXPECT_TRUE(FeMath::inBounds(-1e9));
    EXPECT_FALSE(FeMath::inBounds(NaN, 0, 10));
    EXPECT_TRUE(FeMath::pointInCoordinates(10, 20, 0, 0, 10, 20));
    EXPECT_FALSE(FeMath::pointInCoordinates(10.0001, 20, 0, 0, 10, 20));
    EXPECT_TRUE(FeMath::pointInRectangle(10, 20, platform::Rectangle(0, 0, 10, 20)));
    EXPECT_FALSE(FeMath::pointInRectangle(NaN, 0, platform::Rectangle(0, 0, 10, 20)));
}

TEST(FeMath, MouseInFeRectUsesWorldOrScreenPosition) {
    // FeG::mouse is global, so the old value is saved here and restored at the end; otherwise
    // later tests would see this mouse.
    std::shared_ptr<FeMouse> saved = FeG::mouse;
    FeG::mouse = nullptr;
    FeRect r(0, 0, 10, 10);
    // A null rectangle means no restriction and is answered even without a mouse; with a
    // rectangle, a missing mouse counts as outside.
    EXPECT_TRUE(FeMath::mouseInFeRect(true, nullptr));
    EXPECT_FALSE(FeMath::mouseInFeRect(true, &r));
    FeG::mouse = std::make_shared<FeMouse>();
    // World position (10, 10) lies on the rectangle's corner and counts as inside, while screen
    // position (50, 5) is outside, so the flag decides the result.
    FeG::mouse->x = 10;
    FeG::mouse->y = 10;
    FeG::mouse->screenX = 50;
    FeG::mouse->screenY = 5;
    EXPECT_TRUE(FeMath::mouseInFeRect(true, &r));
    EXPECT_FALSE(FeMath::mouseInFeRect(false, &r));
    FeG::mouse->destroy();
    FeG::mouse = saved;
}

TEST(FeMath, PointInFeRectLeavesWeakRectangleOut) {
    FeRect* r = FeRect::weak(0, 0, 10, 10);
    EXPECT_TRUE(FeMath::pointInFeRect(0, 10, r));
    // The hit test hasn't returned the weak rectangle to the pool, so the caller still has to
    // put() it.
    EXPECT_FALSE(r->_inPool);
    r->put();
}

// The maximum comes before the minimum here, matching the argument order of maxAdd.
struct MaxAddCase {
    int32_t value, amount, max, min, expected;
};
class FeMathMaxAddTest : public ::testing::TestWithParam<MaxAddCase> {};
TEST_P(FeMathMaxAddTest, Clamps) {
    const auto& c = GetParam();
    EXPECT_EQ(FeMath::maxAdd(c.value, c.amount, c.max, c.min), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, FeMathMaxAddTest,
                         ::testing::Values(MaxAddCase{8, 5, 10, 0, 10}, MaxAddCase{2, -5, 10, 0, 0},
                                           MaxAddCase{2, -5, 10, -10, -3},
                                           // The sum wraps around in 32 bits before it is compared.
                                           MaxAddCase{INT_MAX, 1, 10, -10, -10}));

struct MathWrapCase {
    int32_t value, min, max, expected;
};
class FeMathWrapTest : public ::testing::TestWithParam<MathWrapCase> {};
TEST_P(FeMathWrapTest, CyclesInclusiveRange) {
    const auto& c = GetParam();
    EXPECT_EQ(FeMath::wrap(c.value, c.min, c.max), c.expected);
}
// Both ends belong to the range, so 0..9 has 10 values: -11 + 2 * 10 = 9, and 725 in 0..359 is 725
// - 720 = 5. For INT_MIN in 0..INT_MAX the size is 2^31, which doesn't fit in 32-bit signed
// arithmetic; the result is 0.
INSTANTIATE_TEST_SUITE_P(Cases, FeMathWrapTest,
                         ::testing::Values(MathWrapCase{-1, 0, 9, 9}, MathWrapCase{10, 0, 9, 0},
                                           MathWrapCase{-11, 0, 9, 9}, MathWrapCase{360, 0, 359, 0},
                                           MathWrapCase{-1, 0, 359, 359}, MathWrapCase{725, 0, 359, 5},
                                           MathWrapCase{5, 5, 5, 5}, MathWrapCase{-7, -3, 3, 0},
                                           // Empty range: no number lies in it; the lower end comes back.
                                           MathWrapCase{42, 10, 9, 10},
                                           // The whole Int range holds every value.
                                           MathWrapCase{INT_MIN, INT_MIN, INT_MAX, INT_MIN},
                                           MathWrapCase{12345, INT_MIN, INT_MAX, 12345},
                                           MathWrapCase{INT_MIN, 0, INT_MAX, 0}));

struct RoundDecimalCase {
    double value;
    int32_t decimals;
    double expected;
};
class FeMathRoundDecimalTest : public ::testing::TestWithParam<RoundDecimalCase> {};
TEST_P(FeMathRoundDecimalTest, HalvesGoUp) {
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(FeMath::roundDecimal(c.value, c.decimals), c.expected);
}
// Ties go towards positive infinity, so -2.5 becomes -2, where std::round would give -3. Negative
// decimals act as 0, and NaN gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, FeMathRoundDecimalTest,
                         ::testing::Values(RoundDecimalCase{1.2345, 2, 1.23}, RoundDecimalCase{2.5, 0, 3},
                                           RoundDecimalCase{-2.5, 0, -2}, RoundDecimalCase{-1.5, 0, -1},
                                           RoundDecimalCase{2.5, -3, 3}, RoundDecimalCase{NaN, 2, 0}));

TEST(FeMath, ParityTruncatesTowardZero) {
    // -3.7 is cut to -3, which is odd; rounding down would give -4 and the opposite answer.
    EXPECT_TRUE(FeMath::isOdd(-3.7));
    EXPECT_TRUE(FeMath::isEven(-2.2));
    EXPECT_TRUE(FeMath::isEven(2.9));
    EXPECT_FALSE(FeMath::isOdd(0));
    EXPECT_TRUE(FeMath::isEven(NaN));
}

TEST(FeMath, ComparisonSignAndEquality) {
    EXPECT_EQ(FeMath::numericComparison(1, 2), -1);
    EXPECT_EQ(FeMath::numericComparison(2, 1), 1);
    EXPECT_EQ(FeMath::numericComparison(2, 2), 0);
    // NaN is neither smaller nor greater, so it compares as 0. A sort that uses this as its
    // ordering gets no consistent place for NaN.
    EXPECT_EQ(FeMath::numericComparison(NaN, 2), 0);
    EXPECT_EQ(FeMath::signOf(0), 1);
    EXPECT_EQ(FeMath::signOf(NaN), 1);
    EXPECT_EQ(FeMath::signOf(-0.1), -1);
    EXPECT_TRUE(FeMath::sameSign(0, 5));
    EXPECT_FALSE(FeMath::sameSign(0, -5));
    // The default tolerance lies between 5e-8 and 2e-7. The explicit 0.5 below shows that a
    // difference equal to the tolerance still passes.
    EXPECT_TRUE(FeMath::equal(1, 1.00000005));
    EXPECT_FALSE(FeMath::equal(1, 1.0000002));
    EXPECT_TRUE(FeMath::equal(1, 1.5, 0.5));
    EXPECT_FALSE(FeMath::equal(NaN, NaN));
}

TEST(FeMath, IntHelpersNeverOverflow) {
    // INT_MIN has no positive counterpart in 32 bits, so it comes back unchanged and the result
    // can be negative.
    EXPECT_EQ(FeMath::absInt(INT_MIN), INT_MIN);
    EXPECT_EQ(FeMath::absInt(-5), 5);
    EXPECT_EQ(FeMath::absInt(0), 0);
    EXPECT_EQ(FeMath::maxInt(3, -3), 3);
    EXPECT_EQ(FeMath::minInt(3, -3), -3);
    // One above INT_MIN, so that its negation still fits.
    EXPECT_EQ(FeMath::MIN_VALUE_INT, -2147483647);
}

TEST(FeMath, InterpolationAndLengths) {
    EXPECT_DOUBLE_EQ(FeMath::lerp(10, 20, 0.25), 12.5);
    EXPECT_DOUBLE_EQ(FeMath::remapToRange(5, 0, 10, 100, 200), 150);
    // The source range 1..1 has zero width, so the division gives a non-finite number instead of
    // an error.
    EXPECT_FALSE(std::isfinite(FeMath::remapToRange(5, 1, 1, 0, 10)));
    EXPECT_DOUBLE_EQ(FeMath::dotProduct(1, 2, 3, 4), 11);
    EXPECT_DOUBLE_EQ(FeMath::vectorLength(3, 4), 5);
    EXPECT_NEAR(FeMath::sinh(1), std::sinh(1.0), 1e-12);
}

TEST(FeMath, GetDecimalsCountsDigitsAfterPoint) {
    EXPECT_EQ(FeMath::getDecimals(1.25), 2);
    EXPECT_EQ(FeMath::getDecimals(3), 0);
    EXPECT_EQ(FeMath::getDecimals(0.1), 1);
}

struct SinCase {
    double in, expected, tolerance;
};
class FeMathFastSinTest : public ::testing::TestWithParam<SinCase> {};
TEST_P(FeMathFastSinTest, Polynomial) {
    EXPECT_NEAR(FeMath::fastSin(GetParam().in), GetParam().expected, GetParam().tolerance);
}
// At 5 the expected -0.95918 is the approximation's own value; the true sine is -0.95892. Rows
// compared with std::sin therefore allow 0.0012, while the peaks and zero crossing are held to
// 1e-9.
INSTANTIATE_TEST_SUITE_P(Cases, FeMathFastSinTest,
                         ::testing::Values(SinCase{kPi / 2, 1, 1e-9}, SinCase{-kPi / 2, -1, 1e-9},
                                           SinCase{kPi, 0, 1e-9}, SinCase{5, -0.95918, 1e-5},
                                           SinCase{-5, 0.95918, 1e-5}, SinCase{0.5, std::sin(0.5), 0.0012},
                                           SinCase{12, std::sin(12.0), 0.0012}));

TEST(FeMath, FastCosAndUnusualInputsEnd) {
    EXPECT_NEAR(FeMath::fastCos(0), 1, 1e-9);
    EXPECT_NEAR(FeMath::fastCos(kPi), -1, 1e-9);
    EXPECT_NEAR(FeMath::fastSin(-5), -FeMath::fastSin(5), 1e-12);
    EXPECT_TRUE(std::isnan(FeMath::fastSin(NaN)));
    // Far outside the Int range the folding no longer reaches [-1, 1], but the call is defined.
    (void)FeMath::fastSin(1e300);
    (void)FeMath::fastSin(-INF);
}

} // namespace
} // namespace feather
