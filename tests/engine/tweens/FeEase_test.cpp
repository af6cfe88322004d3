/*
 * Compares the easing curves, looked up by name, with a table of values at the quarter points,
 * then checks the named tuning values behind them and the wrapper that holds a curve. Curves read
 * the tuning values at each call, and those values are shared by the whole program, so a test that
 * changes one has to put it back before others rely on the table.
 */
#include "engine/tweens/FeEase.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

using namespace feather;

namespace {

struct EaseCase {
    const char* name;
    // The ends are not 0 and 1 for every curve: expoIn starts at 2^-10 = 0.0009765625 and
    // elasticOut ends at 1.0009765625. Code that needs the exact end value can't take it from the
    // curve.
    std::array<double, 5> values; // at t = 0, 0.25, 0.5, 0.75, 1
};

// Values at the quarter points with the start-up tuning values.
const EaseCase kCurves[] = {
    {"quadIn", {0, 0.0625, 0.25, 0.5625, 1}},
    {"quadOut", {0, 0.4375, 0.75, 0.9375, 1}},
    {"quadInOut", {0, 0.125, 0.5, 0.875, 1}},
    {"cubeIn", {0, 0.015625, 0.125, 0.421875, 1}},
    {"cubeOut", {0, 0.578125, 0.875, 0.984375, 1}},
    {"cubeInOut", {0, 0.0625, 0.5, 0.9375, 1}},
    {"quartIn", {0, 0.00390625, 0.0625, 0.31640625, 1}},
    {"quartOut", {0, 0.68359375, 0.9375, 0.99609375, 1}},
    {"quartInOut", {0, 0.03125, 0.5, 0.96875, 1}},
    {"quintIn", {0, 0.0009765625, 0.03125, 0.2373046875, 1}},
    {"quintOut", {0, 0.7626953125, 0.96875, 0.9990234375, 1}},
    {"quintInOut", {0, 0.015625, 0.5, 0.984375, 1}},
    {"sineIn", {0, 0.07612046749, 0.2928932188, 0.6173165676, 1}},
    {"sineOut", {0, 0.3826834324, 0.7071067812, 0.9238795325, 1}},
    {"sineInOut", {0, 0.1464466094, 0.5, 0.8535533906, 1}},
    {"bounceIn", {0, 0.02734375, 0.234375, 0.52734375, 1}},
    {"bounceOut", {0, 0.47265625, 0.765625, 0.97265625, 1}},
    {"bounceInOut", {0, 0.1171875, 0.5, 0.8828125, 1}},
    {"circIn", {0, 0.03175416345, 0.1339745962, 0.3385621722, 1}},
    {"circOut", {0, 0.6614378278, 0.8660254038, 0.9682458366, 1}},
    {"circInOut", {0, 0.06698729811, 0.5, 0.9330127019, 1}},
    {"expoIn", {0.0009765625, 0.005524271728, 0.03125, 0.1767766953, 1}},
    {"expoOut", {0, 0.8232233047, 0.96875, 0.9944757283, 0.9990234375}},
    {"expoInOut", {0.00048828125, 0.015625, 0.5, 0.984375, 0.99951171875}},
    {"backIn", {0, -0.0641365625, -0.0876975, 0.1825903125, 1}},
    {"backOut", {0, 0.8174096875, 1.0876975, 1.064136563, 1}},
    {"backInOut", {0, -0.04384875, 0.5, 1.04384875, 1}},
    {"elasticIn", {-0.0009765625, 0.00390625, 0, -0.125, 1}},
    {"elasticOut", {0, 1.125, 1, 0.99609375, 1.0009765625}},
    {"elasticInOut", {0, -0.0625, 0.5, 1.0625, 1}},
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, MatchesTheTableAtTheQuarterPoints) {
    const EaseCase& c = GetParam();
    FeEaseFunction curve = FeEase::curve(c.name);
    ASSERT_TRUE(curve) << c.name;
    for (int i = 0; i < 5; ++i) {
        // Multiples of 0.25 are exact in binary, so t carries no rounding of its own.
        double t = i * 0.25;
        // The table gives ten significant digits; 1e-9 covers its rounding.
        EXPECT_NEAR(curve(t), c.values[static_cast<std::size_t>(i)], 1e-9) << c.name << " at " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(AllThirty, EaseCurve, ::testing::ValuesIn(kCurves),
                         [](const ::testing::TestParamInfo<EaseCase>& info) {
                             // The name is both the lookup key and the test's name, so it may hold
                             // only letters, digits and underscores, as GoogleTest requires.
                             return std::string(info.param.name);
                         });

class EaseValues : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT leaves the test early.
    void TearDown() override { feather::FeG::teardown(); }
};

TEST_F(EaseValues, NamesComeInDeclarationOrderValuesFirst) {
    const std::vector<std::string>& names = FeEase::names();
    // Ten tuning values at 0 to 9, then thirty curves at 10 to 39. An added value shifts the
    // curves, and the loop below would then ask for a curve under a value's name.
    ASSERT_EQ(names.size(), 40u);
    EXPECT_EQ(names[0], "PI2");
    EXPECT_EQ(names[9], "ELASTIC_PERIOD");
    EXPECT_EQ(names[10], "quadIn");
    EXPECT_EQ(names[39], "elasticInOut");
    for (std::size_t i = 10; i < names.size(); ++i)
        EXPECT_TRUE(FeEase::curve(names[i])) << names[i];
}

TEST_F(EaseValues, ValuesAreReadAndWrittenByExactNameOnly) {
    EXPECT_DOUBLE_EQ(*FeEase::value("B1"), 1 / 2.75);
    EXPECT_FALSE(FeEase::value("b1"));
    // Values and curves share one list of names but not one lookup: a curve's name has no value to
    // read or set.
    EXPECT_FALSE(FeEase::value("quadIn"));
    EXPECT_FALSE(FeEase::curve("QuadIn"));
    EXPECT_FALSE(FeEase::setValue("quadIn", 1));
    EXPECT_FALSE(FeEase::setValue("nothing", 1));
}

TEST_F(EaseValues, CurvesReadTheCurrentValues) {
    // With PI2 doubled to pi, sineOut(0.5) is sin(pi / 2) = 1 instead of the table's 0.7071.
    ASSERT_TRUE(FeEase::setValue("PI2", 3.141592653589793));
    EXPECT_NEAR(FeEase::sineOut(0.5), 1, 1e-15);
    EXPECT_NEAR(FeEase::sineInOut(0.25), 0.1464466094, 1e-9); // reads pi itself, not PI2
    ASSERT_TRUE(FeEase::setValue("ELASTIC_AMPLITUDE", 2));
    EXPECT_NE(FeEase::elasticOut(0.25), 1.125);
    // Undoes both changes above; elasticOut is back at its table value, which amplitude 2 had
    // moved.
    FeEase::resetValues();
    EXPECT_NEAR(FeEase::elasticOut(0.25), 1.125, 1e-9);
}

TEST_F(EaseValues, BounceArcsSwitchStrictlyAtTheirBounds) {
    // t exactly B1 takes the second arc.
    EXPECT_DOUBLE_EQ(FeEase::bounceOut(FeEase::B1),
                     7.5625 * (FeEase::B1 - FeEase::B3) * (FeEase::B1 - FeEase::B3) + .75);
}

TEST(FeEaseFunctionTest, HoldsAPlainCurveAFunctionThatCapturesOrNothing) {
    const FeEaseFunction plain = FeEase::quadIn;
    EXPECT_EQ(plain(0.5), 0.25);
    const double power = 3;
    const FeEaseFunction captured = [power](double t) { return std::pow(t, power); };
    EXPECT_EQ(captured(0.5), 0.125);
    const FeEaseFunction copied = captured;
    EXPECT_EQ(copied(0.5), 0.125);
    EXPECT_FALSE(FeEaseFunction());
    EXPECT_FALSE(FeEaseFunction(nullptr));
    // An empty std::function is an object, yet it must count as no curve; otherwise the check
    // would pass and the call would throw.
    EXPECT_FALSE(FeEaseFunction(std::function<double(double)>()));
    EXPECT_TRUE(plain);
    EXPECT_TRUE(captured);
}

} // namespace
