/*
 * Checks in-place rotation of a 2D affine matrix, by quarter and half turns and by a given cosine
 * and sine. Each quarter turn is compared exactly, not within a tolerance, so it has to be done by
 * swapping and negating entries; cos(pi / 2) isn't exactly 0 in floating point. Rotation is
 * applied after the existing transform, so the translation turns as well.
 */
#include "engine/math/FeMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace feather {
namespace {

struct TurnCase {
    const char* name;
    FeMatrix* (FeMatrix::*turn)();
    double x, y;
};
class FeMatrixTurnTest : public ::testing::TestWithParam<TurnCase> {};
TEST_P(FeMatrixTurnTest, IdentityMapsUnitXExactly) {
    FeMatrix m;
    // Returning the matrix itself is what allows chained turns, as in the quarter-turn test.
    EXPECT_EQ((m.*GetParam().turn)(), &m);
    platform::Point p = m.transformPoint(platform::Point(1, 0));
    EXPECT_EQ(p.x, GetParam().x);
    EXPECT_EQ(p.y, GetParam().y);
}
INSTANTIATE_TEST_SUITE_P(Turns, FeMatrixTurnTest,
                         ::testing::Values(TurnCase{"positive90", &FeMatrix::rotateByPositive90, 0, 1},
                                           TurnCase{"negative90", &FeMatrix::rotateByNegative90, 0, -1},
                                           TurnCase{"half", &FeMatrix::rotateBy180, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FeMatrix, QuarterTurnsComeBackExactly) {
    const FeMatrix start(1.5, -2.25, 0.1, 3, 10, -7);
    FeMatrix m = start;
    for (int i = 0; i < 4; ++i)
        m.rotateByPositive90();
    // The casts compare the six matrix entries through the base class's equality.
    EXPECT_EQ(static_cast<platform::Matrix&>(m), static_cast<const platform::Matrix&>(start));
    m.rotateByPositive90()->rotateByNegative90();
    EXPECT_EQ(static_cast<platform::Matrix&>(m), static_cast<const platform::Matrix&>(start));
}

TEST(FeMatrix, TranslationTurnsToo) {
    // The offset (10, 0) turns to (0, 10), as a point would.
    FeMatrix m(1, 0, 0, 1, 10, 0);
    m.rotateByPositive90();
    EXPECT_EQ(m.tx, 0);
    EXPECT_EQ(m.ty, 10);
}

TEST(FeMatrix, RotateWithTrigMatchesExactTurnsAndIdentity) {
    const FeMatrix start(1.5, -2.25, 0.1, 3, 10, -7);
    FeMatrix same = start;
    same.rotateWithTrig(1, 0);
    EXPECT_EQ(static_cast<platform::Matrix&>(same), static_cast<const platform::Matrix&>(start));

    FeMatrix byTrig = start;
    FeMatrix exact = start;
    // Cosine 0 and sine 1 describe a quarter turn, so both routes have to agree exactly.
    byTrig.rotateWithTrig(0, 1);
    exact.rotateByPositive90();
    EXPECT_EQ(static_cast<platform::Matrix&>(byTrig), static_cast<platform::Matrix&>(exact));

    // 30 degrees: rotating the column pairs equals multiplying each mapped point by the rotation.
    double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // Mapping a point and then rotating it must match mapping it once with the rotated matrix.
    // Here rounding enters, hence the 1e-12 tolerance.
    FeMatrix r = start;
    r.rotateWithTrig(c, s);
    platform::Point before = start.transformPoint(platform::Point(2, 3));
    platform::Point after = r.transformPoint(platform::Point(2, 3));
    EXPECT_NEAR(after.x, before.x * c - before.y * s, 1e-12);
    EXPECT_NEAR(after.y, before.x * s + before.y * c, 1e-12);
}

} // namespace
} // namespace feather
