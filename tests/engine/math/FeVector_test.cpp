/*
 * Checks a pooled two-dimensional vector: its derived lengths, angles and normals, operations that
 * change it in place, and operations that write to another vector. Most tests use stack vectors
 * with values simple enough to work out by hand. Methods that produce a vector either fill the one
 * passed in or hand out a pooled one, which the test puts back. Special attention goes to zero
 * vectors and NaN, since the division and comparisons inside these methods would otherwise spread
 * or hide them.
 */
#include "engine/math/FeVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace feather {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Vectors made on the stack for reading; pooled ones are put back by the tests that take them.
class FeVectorTest : public ::testing::Test {};

// A returned vector must land in the vector pool and leave the point pool unchanged, and a second
// put() must store nothing. The following get() hands out the same object, so the last one put is
// the first one reused.
TEST_F(FeVectorTest, OwnPoolPutOnceAndNeverTheWeakPath) {
    FeVector* v = FeVector::get();
    EXPECT_EQ(v->x, 0);
    EXPECT_EQ(v->y, 0);
    int32_t vectors = FeVector::_pool().get_length();
    int32_t points = FePoint::_pool().get_length();
    v->put();
    v->put();
    EXPECT_EQ(FeVector::_pool().get_length(), vectors + 1);
    EXPECT_EQ(FePoint::_pool().get_length(), points);
    EXPECT_EQ(FeVector::get(1, 2), v);
    v->put();
}

TEST_F(FeVectorTest, DerivedPropertiesOf3_4) {
    FeVector v(3, 4);
    EXPECT_DOUBLE_EQ(v.get_length(), 5);
    EXPECT_DOUBLE_EQ(v.get_lengthSquared(), 25);
    // The direction is 3/5 and 4/5. The right normal is (-y, x) and the left normal (y, -x).
    EXPECT_DOUBLE_EQ(v.get_dx(), 0.6);
    EXPECT_DOUBLE_EQ(v.get_dy(), 0.8);
    EXPECT_EQ(v.get_rx(), -4);
    EXPECT_EQ(v.get_ry(), 3);
    EXPECT_EQ(v.get_lx(), 4);
    EXPECT_EQ(v.get_ly(), -3);
    v.normalize();
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    EXPECT_TRUE(v.isNormalized());
}

TEST_F(FeVectorTest, ZeroVectorIsSpecial) {
    FeVector z(0, 0);
    EXPECT_EQ(z.get_dx(), 0);
    EXPECT_EQ(z.get_dy(), 0);
    EXPECT_EQ(z.get_radians(), 0);
    // A zero vector has no direction to stretch, so setting its length leaves it at zero, while
    // normalize() picks (1, 0).
    z.set_length(10);
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    z.normalize();
    EXPECT_EQ(z.x, 1);
    EXPECT_EQ(z.y, 0);

    // Both components have to be tiny for the vector to count as zero. The one normalised below,
    // with only x tiny, must therefore be divided by its length and not replaced by (1, 0).
    EXPECT_FALSE(FeVector(0.00000005, 0.5).isZero());
    EXPECT_TRUE(FeVector(0.00000005, 0.00000005).isZero());
    FeVector nearlyZeroX(0.00000005, 0.5);
    nearlyZeroX.normalize();
    EXPECT_NEAR(nearlyZeroX.get_length(), 1, 1e-12);
}

TEST_F(FeVectorTest, RotationAndAngles) {
    FeVector v(1, 0);
    v.rotateByDegrees(90);
    // The cosine of 90 degrees is not exactly 0 in doubles, so x gets a tolerance.
    EXPECT_NEAR(v.x, 0, 1e-15);
    EXPECT_DOUBLE_EQ(v.y, 1);
    EXPECT_DOUBLE_EQ(FeVector(0, 1).get_degrees(), 90);
    FeVector w(2, 0);
    // Setting the angle keeps the length, so (2, 0) turns to (-2, 0).
    w.set_degrees(180);
    EXPECT_NEAR(w.x, -2, 1e-12);
    EXPECT_NEAR(w.y, 0, 1e-12);
    FeVector a(1, 0), b(0, 1);
    EXPECT_DOUBLE_EQ(a.degreesBetween(&b), 90);
}

struct TruncateCase {
    double x, max, expectedX;
};
class FeVectorTruncateTest : public ::testing::TestWithParam<TruncateCase> {};
TEST_P(FeVectorTruncateTest, CutsOnlyLongerVectors) {
    FeVector v(GetParam().x, 0);
    v.truncate(GetParam().max);
    EXPECT_DOUBLE_EQ(v.x, GetParam().expectedX);
    EXPECT_NEAR(v.y, 0, 1e-15);
}
INSTANTIATE_TEST_SUITE_P(Cases, FeVectorTruncateTest,
                         ::testing::Values(TruncateCase{2, 1, 1}, TruncateCase{0.5, 1, 0.5},
                                           TruncateCase{0, 1, 0}));

TEST_F(FeVectorTest, TruncateWithNaNMax) {
    FeVector v(2, 0);
    // A NaN limit must show up in the result and not be dropped by a comparison that happens to be
    // false.
    v.truncate(kNaN);
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_TRUE(std::isnan(v.y));
    EXPECT_FALSE(v.isValid());
}

// With v = (1, -1) and normal (0, 1), the part along the normal is -1. Restitution 1 turns it into
// +1 and restitution 0 removes it. Friction is the share of the sideways speed that remains: 0
// stops x, 1 leaves it at 1.
struct BounceCase {
    const char* name;
    double restitution, friction;
    bool withFriction;
    double x, y;
};
class FeVectorBounceTest : public ::testing::TestWithParam<BounceCase> {};
TEST_P(FeVectorBounceTest, OffFloorNormal) {
    const auto& c = GetParam();
    FeVector v(1, -1);
    FeVector normal(0, 1);
    if (c.withFriction) {
        v.bounceWithFriction(&normal, c.restitution, c.friction);
    } else {
        v.bounce(&normal, c.restitution);
    }
    EXPECT_DOUBLE_EQ(v.x, c.x);
    EXPECT_DOUBLE_EQ(v.y, c.y);
    EXPECT_EQ(normal.x, 0);
    EXPECT_EQ(normal.y, 1);
}
INSTANTIATE_TEST_SUITE_P(Cases, FeVectorBounceTest,
                         ::testing::Values(BounceCase{"mirror", 1, 0, false, 1, 1},
                                           BounceCase{"dead", 0, 0, false, 1, 0},
                                           BounceCase{"frictionDefaults", 1, 0, true, 0, 1},
                                           BounceCase{"frictionOne", 1, 1, true, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeVectorTest, ProductsAndTests) {
    FeVector x(1, 0), y(0, 1), d(1, 1), d2(2, 2);
    EXPECT_EQ(x.dotProduct(&y), 0);
    EXPECT_TRUE(x.isPerpendicular(&y));
    EXPECT_TRUE(d.isParallel(&d2));
    EXPECT_FALSE(x.isParallel(&y));
    EXPECT_EQ(x.crossProductLength(&y), 1);
    // Equals the left normal of x, (0, -1), dotted with y; swapping the operands would flip the
    // sign.
    EXPECT_EQ(x.perpProduct(&y), -1);
    // Only the argument is scaled to unit length: (1, 1) dotted with (0.707, 0.707) gives the
    // square root of 2.
    EXPECT_NEAR(d.dotProdWithNormalizing(&d2), std::sqrt(2.0), 1e-12);
    EXPECT_EQ(d2.x, 2) << "the argument is not normalised itself";
    EXPECT_DOUBLE_EQ(x.dist(&d2), std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(x.distSquared(&d2), 5);
}

TEST_F(FeVectorTest, NormalsProjectionsAndNewVectors) {
    FeVector v(3, 4);
    FeVector axis(2, 0);
    // Called without a target, rightNormal hands out a pooled vector; r then serves as the target
    // of the calls below and is put back at the end.
    FeVector* r = v.rightNormal();
    EXPECT_EQ(r->x, -4);
    EXPECT_EQ(r->y, 3);
    EXPECT_EQ(v.leftNormal(r), r);
    EXPECT_EQ(r->x, 4);
    EXPECT_EQ(r->y, -3);
    // The dot product 6 over the squared axis length 4 gives 1.5, and 1.5 times (2, 0) is (3, 0).
    // The normalised variant skips that division and so needs a unit vector.
    v.projectTo(&axis, r);
    EXPECT_DOUBLE_EQ(r->x, 3);
    EXPECT_DOUBLE_EQ(r->y, 0);
    FeVector unit(0, 1);
    v.projectToNormalized(&unit, r);
    EXPECT_DOUBLE_EQ(r->x, 0);
    EXPECT_DOUBLE_EQ(r->y, 4);

    FeVector* scaled = v.scaleNew(2);
    FeVector* sum = v.addNew(&axis);
    FeVector* diff = v.subtractNew(&axis);
    FeVector* neg = v.negateNew();
    EXPECT_EQ(scaled->x, 6);
    EXPECT_EQ(sum->x, 5);
    EXPECT_EQ(diff->x, 1);
    EXPECT_EQ(neg->y, -4);
    EXPECT_EQ(v.x, 3) << "the New operations leave this vector alone";
    for (FeVector* p : {scaled, sum, diff, neg, r})
        p->put();
}

// One line starts at a and runs along this vector, the other starts at b and runs along v.
// Unbounded, (1, 0) from the origin still meets the vertical through (5, -5) at (5, 0). Bounded,
// both vectors must be long enough to reach the meeting point: (1, 0) stops at x = 1, and (0, 1)
// from (5, -5) stops at y = -4.
struct IntersectionCase {
    const char* name;
    bool bounded;
    double thisX, thisY, ax, ay, bx, by, vx, vy;
    double x, y; // NaN for no meeting
};
class FeVectorIntersectionTest : public ::testing::TestWithParam<IntersectionCase> {};
TEST_P(FeVectorIntersectionTest, MeetingPoint) {
    const auto& c = GetParam();
    FeVector self(c.thisX, c.thisY), a(c.ax, c.ay), b(c.bx, c.by), v(c.vx, c.vy), result;
    FeVector* r = c.bounded ? self.findIntersectionInBounds(&a, &b, &v, &result)
                            : self.findIntersection(&a, &b, &v, &result);
    // The target is returned even when there is no meeting point, so a caller must test for NaN,
    // not null.
    EXPECT_EQ(r, &result);
    if (std::isnan(c.x)) {
        EXPECT_TRUE(std::isnan(result.x));
        EXPECT_TRUE(std::isnan(result.y));
    } else {
        EXPECT_DOUBLE_EQ(result.x, c.x);
        EXPECT_DOUBLE_EQ(result.y, c.y);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Cases, FeVectorIntersectionTest,
    ::testing::Values(IntersectionCase{"lines", false, 1, 0, 0, 0, 5, -5, 0, 1, 5, 0},
                      IntersectionCase{"parallelLines", false, 1, 0, 0, 0, 5, -5, 2, 0, kNaN, kNaN},
                      IntersectionCase{"zeroDirection", false, 0, 0, 0, 0, 5, -5, 0, 1, kNaN, kNaN},
                      IntersectionCase{"segmentTooShort", true, 1, 0, 0, 0, 5, -5, 0, 1, kNaN, kNaN},
                      IntersectionCase{"segmentEndCounts", true, 10, 0, 0, 0, 5, -5, 0, 5, 5, 0},
                      IntersectionCase{"otherSegmentTooShort", true, 10, 0, 0, 0, 5, -5, 0, 1, kNaN, kNaN},
                      IntersectionCase{"segmentStartDoesNotCount", true, 10, 0, 0, 0, 0, -5, 0, 5, kNaN,
                                       kNaN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeVectorTest, RatioOfAWorkedExample) {
    FeVector self(10, 0), a(0, 0), b(5, -5), v(0, 5);
    // The ratio is how far along this vector the meeting point lies: x = 5 out of 10. Seen from
    // the other line, v has to be used up entirely to climb from y = -5 to 0, hence 1.
    EXPECT_DOUBLE_EQ(self.ratio(&a, &b, &v), 0.5);
    EXPECT_DOUBLE_EQ(v.ratio(&b, &a, &self), 1);
}

// With the origin as reference the result is the sign of ax * by - ay * bx: (1, 0) and (0, 1) give
// 1, and swapping them gives -1. Points on one line give 0, and so does NaN, which is neither
// above nor below zero.
struct SignCase {
    double ax, ay, bx, by;
    int32_t expected;
};
class FeVectorSignTest : public ::testing::TestWithParam<SignCase> {};
TEST_P(FeVectorSignTest, SideOfLine) {
    FeVector origin(0, 0), a(GetParam().ax, GetParam().ay), b(GetParam().bx, GetParam().by);
    EXPECT_EQ(origin.sign(&a, &b), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, FeVectorSignTest,
                         ::testing::Values(SignCase{1, 0, 0, 1, 1}, SignCase{0, 1, 1, 0, -1},
                                           SignCase{1, 0, 3, 0, 0}, SignCase{1, 0, kNaN, 1, 0}));

TEST_F(FeVectorTest, ValidityAndChangingOps) {
    EXPECT_FALSE(FeVector(kNaN, 0).isValid());
    EXPECT_FALSE(FeVector(std::numeric_limits<double>::infinity(), 0).isValid());
    EXPECT_TRUE(FeVector(1, 2).isValid());
    FeVector v(1, -2);
    v.negate();
    EXPECT_EQ(v.x, -1);
    EXPECT_EQ(v.y, 2);
    v.zero();
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
}

} // namespace
} // namespace feather
