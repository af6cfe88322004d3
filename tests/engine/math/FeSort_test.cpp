/*
 * Checks a three-way comparison whose direction is set by an order value, first on plain numbers
 * and then as the basis of a std::sort over objects with a y. The sign of the result says which
 * operand comes first, and zero means neither does. A last test pins the numeric values and texts
 * of the alignment and axis enums.
 */
#include "engine/math/FeSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/math/FeAxes.h"
#include "engine/math/FeHorizontalAlign.h"
#include "engine/math/FeVerticalAlign.h"

using feather::FeSort;

namespace {

TEST(FeSort, ByValues) {
    // The result is the order itself when a < b and its negation when a > b, so an order of 5
    // gives 5 or -5. NaN satisfies neither comparison and gives 0. Negating INT32_MIN has to wrap
    // back to INT32_MIN.
    const struct {
        int32_t order;
        double a, b;
        int32_t result;
    } cases[] = {{FeSort::ASCENDING, 1, 2, -1},
                 {FeSort::ASCENDING, 2, 1, 1},
                 {FeSort::DESCENDING, 1, 2, 1},
                 {FeSort::DESCENDING, 2, 1, -1},
                 {FeSort::ASCENDING, 3, 3, 0},
                 {FeSort::DESCENDING, 3, 3, 0},
                 {5, 1, 2, 5},
                 {5, 2, 1, -5},
                 {FeSort::ASCENDING, NAN, 1, 0},
                 {INT32_MIN, 2, 1, INT32_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(FeSort::byValues(c.order, c.a, c.b), c.result) << c.order << ' ' << c.a;
}

// Has nothing but a y, which shows that byY needs no engine type.
struct Thing {
    double y;
};

TEST(FeSort, ByYSortsObjectsByTheirVerticalPosition) {
    std::vector<std::shared_ptr<Thing>> things{std::make_shared<Thing>(Thing{3}),
                                               std::make_shared<Thing>(Thing{1}),
                                               std::make_shared<Thing>(Thing{2})};
    // Testing for < 0 makes equal items compare false both ways, as the strict ordering of
    // std::sort demands.
    std::sort(things.begin(), things.end(),
              [](const auto& a, const auto& b) { return FeSort::byY(FeSort::ASCENDING, a, b) < 0; });
    EXPECT_EQ(things[0]->y, 1);
    EXPECT_EQ(things[2]->y, 3);
    std::sort(things.begin(), things.end(),
              [](const auto& a, const auto& b) { return FeSort::byY(FeSort::DESCENDING, a, b) < 0; });
    EXPECT_EQ(things[0]->y, 3);
}

TEST(FeSort, AlignmentEnumsHaveTheirIndexesAndTexts) {
    EXPECT_EQ(static_cast<int>(feather::FeAxes::XY), 2);
    EXPECT_EQ(static_cast<int>(feather::FeHorizontalAlign::CENTER), 1);
    EXPECT_EQ(static_cast<int>(feather::FeVerticalAlign::BOTTOM), 2);
    EXPECT_EQ(feather::toString(feather::FeAxes::XY), "FeAxes.XY");
    EXPECT_EQ(feather::toString(feather::FeHorizontalAlign::CENTER), "FeHorizontalAlign.CENTER");
    EXPECT_EQ(feather::toString(feather::FeVerticalAlign::CENTER), "FeVerticalAlign.CENTER");
    // CENTER of the two alignments are distinct types: comparing them does not even compile.
    static_assert(!std::is_same_v<feather::FeHorizontalAlign, feather::FeVerticalAlign>);
}

} // namespace
