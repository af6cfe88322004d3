/*
 * Checks the array helpers on small vectors, where each result can be followed by hand. The
 * helpers change the given vector in place, so the tests look at the vector itself afterwards and,
 * where something is returned, at whether it is that same vector. Much of the attention goes to
 * input with nothing to do: absent items, indexes out of range, and missing or empty arrays.
 */
#include "engine/math/FeArrayUtil.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using feather::FeArrayUtil;
using Strings = std::vector<std::string>;

// The item to remove from {a, b, c, d} and what must be left.
struct SpliceCase {
    std::string item;
    Strings expected;
};
void PrintTo(const SpliceCase& c, std::ostream* os) {
    *os << c.item;
}
class FastSplice : public ::testing::TestWithParam<SpliceCase> {};

TEST_P(FastSplice, MovesLastIntoTheGap) {
    Strings v{"a", "b", "c", "d"};
    // Comparing addresses shows that the very same vector comes back, not a copy.
    EXPECT_EQ(&FeArrayUtil::fastSplice(v, GetParam().item), &v);
    EXPECT_EQ(v, GetParam().expected);
}
// Removing "b" moves the last item, "d", into its place, so the order changes to a, d, c. "d" is
// already last and simply drops off, and "z" is not there, so nothing changes.
INSTANTIATE_TEST_SUITE_P(Table, FastSplice,
                         ::testing::Values(SpliceCase{"b", {"a", "d", "c"}}, SpliceCase{"d", {"a", "b", "c"}},
                                           SpliceCase{"z", {"a", "b", "c", "d"}}));

TEST(FeArrayUtil, FastSpliceFindsByIdentity) {
    // Both hold 1 but are different objects. Comparing shared pointers compares addresses, so the
    // twin must not remove a.
    auto a = std::make_shared<int>(1), twin = std::make_shared<int>(1);
    std::vector<std::shared_ptr<int>> v{a};
    FeArrayUtil::fastSplice(v, twin);
    EXPECT_EQ(v.size(), 1u);
    FeArrayUtil::fastSplice(v, a);
    EXPECT_TRUE(v.empty());
}

TEST(FeArrayUtil, SwapAndPopIgnoresIndexOutsideTheArray) {
    std::vector<int> v{1, 2, 3};
    // The last element, 3, takes index 0 and the end is cut off, leaving {3, 2}.
    FeArrayUtil::swapAndPop(v, 0);
    EXPECT_EQ(v, (std::vector<int>{3, 2}));
    FeArrayUtil::swapAndPop(v, 5);
    FeArrayUtil::swapAndPop(v, -1);
    EXPECT_EQ(v, (std::vector<int>{3, 2}));
    std::vector<int> empty;
    // Even index 0 is out of range here, so the call must leave the empty vector alone.
    FeArrayUtil::swapAndPop(empty, 0);
    EXPECT_TRUE(empty.empty());
}

struct LengthCase {
    int length;
    std::vector<int> expected;
};
void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.length;
}
class SetLength : public ::testing::TestWithParam<LengthCase> {};

// Lengths above the current size, and negative ones, leave the vector untouched; 0 empties it.
TEST_P(SetLength, OnlyEverShortens) {
    std::vector<int> v{1, 2, 3, 4, 5};
    FeArrayUtil::setLength(v, GetParam().length);
    EXPECT_EQ(v, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Table, SetLength,
                         ::testing::Values(LengthCase{2, {1, 2}}, LengthCase{5, {1, 2, 3, 4, 5}},
                                           LengthCase{7, {1, 2, 3, 4, 5}}, LengthCase{-1, {1, 2, 3, 4, 5}},
                                           LengthCase{0, {}}));

TEST(FeArrayUtil, Flatten2DArrayJoinsRowsInOrder) {
    // The empty third row adds nothing and leaves no gap.
    EXPECT_EQ(FeArrayUtil::flatten2DArray({{1, 2}, {3}, {}}), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(FeArrayUtil::flatten2DArray({}).empty());
}

TEST(FeArrayUtil, LastOfMissingEmptyAndFull) {
    // A missing array and an empty one get the same answer, an empty optional, so callers cannot
    // tell them apart by it.
    const std::vector<int>* missing = nullptr;
    EXPECT_EQ(FeArrayUtil::last(missing), std::nullopt);
    EXPECT_EQ(FeArrayUtil::last(std::vector<int>{}), std::nullopt);
    EXPECT_EQ(FeArrayUtil::last(std::vector<int>{4, 5, 6}), 6);
}

TEST(FeArrayUtil, EqualsComparesElementsAndIdentityOfObjects) {
    std::vector<int> a{1, 2}, b{1, 2}, c{2, 1}, empty;
    // Two missing arrays are equal, but a missing and an empty one are not. The element type is
    // spelled out because it cannot be deduced from nullptr.
    EXPECT_TRUE(FeArrayUtil::equals<int>(nullptr, nullptr));
    EXPECT_FALSE(FeArrayUtil::equals<int>(&empty, nullptr));
    EXPECT_FALSE(FeArrayUtil::equals<int>(nullptr, &empty));
    EXPECT_TRUE(FeArrayUtil::equals(&a, &b));
    EXPECT_FALSE(FeArrayUtil::equals(&a, &c));
    // Each vector holds its own object with the value 1. Elements are compared by pointer, so the
    // vectors differ.
    std::vector<std::shared_ptr<int>> x{std::make_shared<int>(1)}, y{std::make_shared<int>(1)};
    EXPECT_FALSE(FeArrayUtil::equals(&x, &y));
    EXPECT_TRUE(FeArrayUtil::contains(a, 2));
    EXPECT_FALSE(FeArrayUtil::contains(a, 3));
}

TEST(FeArrayUtil, ClearArrayRecursesOnlyWhenAsked) {
    // The cast gives the null pointer an element type for the template to deduce.
    EXPECT_EQ(FeArrayUtil::clearArray(static_cast<std::vector<int>*>(nullptr)), nullptr);
    auto nested = std::make_shared<std::vector<int>>(std::vector<int>{2, 3});
    std::vector<std::shared_ptr<std::vector<int>>> outer{nested};
    // Without the flag only the outer vector is emptied. The test's own pointer keeps the inner
    // one alive, so its two elements can still be counted.
    FeArrayUtil::clearArray(outer);
    EXPECT_TRUE(outer.empty());
    EXPECT_EQ(nested->size(), 2u);
    outer.push_back(nested);
    // With the flag the inner vector must be emptied before the outer one lets go of it, as nested
    // shows afterwards.
    EXPECT_EQ(FeArrayUtil::clearArray(&outer, true), &outer);
    EXPECT_TRUE(outer.empty());
    EXPECT_TRUE(nested->empty());
}
