/*
 * Checks pairs of values, and pairs of such pairs, for how they fill missing values, compare and
 * print. A value left out is taken from one given earlier, and both construction and set are
 * tested because they differ in one case. The pairs also work with point pointers, which they
 * compare by address and do not give back to the pool.
 */
#include "engine/math/FeRange.h"

#include <gtest/gtest.h>

#include "engine/math/FeBounds.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRangeBounds.h"

using feather::FeBounds;
using feather::FeRange;
using feather::FeRangeBounds;

namespace {

TEST(FeRange, MissingEndFollowsTheStart) {
    FeRange<double> r(5);
    EXPECT_EQ(r.start, 5);
    EXPECT_EQ(r.end, 5);
    EXPECT_TRUE(r.active);
    FeRange<double> s(1, 2);
    // The old end of 2 is not kept: set fills a missing end from the new start, just as
    // construction does.
    EXPECT_EQ(s.set(3), &s);
    EXPECT_EQ(s.start, 3);
    EXPECT_EQ(s.end, 3);

    FeBounds<int> b(0);
    EXPECT_EQ(b.min, 0);
    EXPECT_EQ(b.max, 0);
    b.set(2, 9);
    EXPECT_EQ(b.max, 9);
}

TEST(FeRange, TextFormsUseTheDebugPrecision) {
    // Numbers are cut to three decimals, and whole values print without a decimal point.
    EXPECT_EQ(FeRange<double>(0.12345, 2).toString(), "(start: 0.123 | end: 2)");
    EXPECT_EQ(FeBounds<int>(1, 4).toString(), "(min: 1 | max: 4)");
    EXPECT_EQ(FeRangeBounds<double>(1, 2, 3, 4).toString(),
              "(start.min: 1 | start.max: 2 | end.min: 3 | end.max: 4)");
}

TEST(FeRange, EqualityIsByValueForNumbersAndByIdentityForPoints) {
    EXPECT_TRUE(FeRange<double>(1, 2).equals(FeRange<double>(1, 2)));
    EXPECT_FALSE(FeRange<double>(1, 2).equals(FeRange<double>(1, 3)));
    EXPECT_TRUE(FeBounds<int>(4).equals(FeBounds<int>(4, 4)));

    feather::FePoint* a = feather::FePoint::get(1, 1);
    feather::FePoint* b = feather::FePoint::get(1, 1);
    EXPECT_TRUE(FeRange<feather::FePoint*>(a, b).equals(FeRange<feather::FePoint*>(a, b)));
    // Both points are (1, 1), yet the ranges differ because the pointers do.
    EXPECT_FALSE(FeRange<feather::FePoint*>(a, a).equals(FeRange<feather::FePoint*>(a, b)));
    EXPECT_TRUE(FeRange<feather::FePoint*>(nullptr).equals(FeRange<feather::FePoint*>(nullptr)));
    EXPECT_FALSE(FeRange<feather::FePoint*>(nullptr).equals(FeRange<feather::FePoint*>(a)));
    EXPECT_EQ(FeRange<feather::FePoint*>(nullptr).toString(), "(start: null | end: null)");
    // The ranges above are gone and have not returned the points, so the test does it.
    a->put();
    b->put();
}

struct RangeBoundsCase {
    const char* name;
    std::optional<double> startMax, endMin, endMax;
    double sMin, sMax, eMin, eMax;
};

// The flag in each parameter chooses the path: true goes through set on an existing object, false
// through construction.
class FeRangeBoundsDefaults : public testing::TestWithParam<std::pair<RangeBoundsCase, bool>> {};

TEST_P(FeRangeBoundsDefaults, FillTheMissingValues) {
    const auto& [c, viaSet] = GetParam();
    // The starting values differ from the expected ones, so a field that is left unfilled shows up
    // as a failure.
    FeRangeBounds<double> rb(99, 98, 97, 96);
    if (viaSet) {
        EXPECT_EQ(rb.set(0, c.startMax, c.endMin, c.endMax), &rb);
    } else {
        rb = FeRangeBounds<double>(0, c.startMax, c.endMin, c.endMax);
    }
    EXPECT_EQ(rb.start.min, c.sMin) << c.name;
    EXPECT_EQ(rb.start.max, c.sMax) << c.name;
    EXPECT_EQ(rb.end.min, c.eMin) << c.name;
    EXPECT_EQ(rb.end.max, c.eMax) << c.name;
    EXPECT_TRUE(rb.active);
}

// With two values the end copies the start, giving 0 and 10 twice. With 0, 10 and 5, construction
// takes the missing end maximum from the start maximum, 10, but set takes it from the end minimum,
// 5. Code that replaces one with the other changes this result.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeRangeBoundsDefaults,
    testing::Values(std::pair{RangeBoundsCase{"one value", {}, {}, {}, 0, 0, 0, 0}, false},
                    std::pair{RangeBoundsCase{"one value", {}, {}, {}, 0, 0, 0, 0}, true},
                    std::pair{RangeBoundsCase{"two values", 10, {}, {}, 0, 10, 0, 10}, false},
                    std::pair{RangeBoundsCase{"two values", 10, {}, {}, 0, 10, 0, 10}, true},
                    // The one case where construction and set part ways.
                    std::pair{RangeBoundsCase{"three values, made", 10, 5, {}, 0, 10, 5, 10}, false},
                    std::pair{RangeBoundsCase{"three values, set", 10, 5, {}, 0, 10, 5, 5}, true},
                    std::pair{RangeBoundsCase{"four values", 10, 5, 7, 0, 10, 5, 7}, false},
                    std::pair{RangeBoundsCase{"four values", 10, 5, 7, 0, 10, 5, 7}, true}));

TEST(FeRangeBounds, EqualityComparesAllFourValues) {
    EXPECT_TRUE(FeRangeBounds<double>(1, 2, 3, 4).equals(FeRangeBounds<double>(1, 2, 3, 4)));
    // Just the last value differs, so a comparison that stopped before end.max would wrongly pass.
    EXPECT_FALSE(FeRangeBounds<double>(1, 2, 3, 4).equals(FeRangeBounds<double>(1, 2, 3, 5)));
}

} // namespace
