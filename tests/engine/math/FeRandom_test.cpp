/*
 * Checks a seeded generator whose whole sequence follows from its current state. Many tests
 * therefore compare that state with a reference advanced by a known number of steps, which shows
 * how many draws an operation spent, not just what it returned. Some state is shared by all
 * generators: the system source for unseeded ones and the weight list used when picking objects. A
 * test that replaces the source must restore it.
 */
#include "engine/math/FeRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>

#include "tests/support/AllocationCounter.h"

using feather::FeColor;
using feather::FeRandom;
using qvtest::AllocationCounter;

namespace {

// The modulus of the generator, 2^31 - 1. States run from 1 to M - 1, so a state divided by M lies
// strictly between 0 and 1.
constexpr double M = 2147483647.0;

// The state that `draws` steps from `seed` reach, for checking how many draws an operation spent.
double stateAfter(int32_t seed, int draws) {
    FeRandom r(seed);
    for (int i = 0; i < draws; ++i)
        r.generate();
    return r.internalSeed;
}

struct SeedCase {
    int64_t given;
    int32_t stored;
};

class FeRandomSeeds : public testing::TestWithParam<SeedCase> {};

// A state of 0 would stay 0 under multiplication, so seeds are forced into 1 to 2147483646. They
// arrive as 64-bit values, so large ones are clamped and do not wrap. Setting the initial seed
// also restarts the current one, while setting the current seed leaves the initial 5 alone.
TEST_P(FeRandomSeeds, AreClampedIntoTheGeneratorsRange) {
    const auto& c = GetParam();
    FeRandom r(5);
    EXPECT_EQ(r.set_initialSeed(c.given), c.stored);
    EXPECT_EQ(r.initialSeed, c.stored);
    EXPECT_EQ(r.get_currentSeed(), c.stored);

    FeRandom moved(5);
    EXPECT_EQ(moved.set_currentSeed(c.given), c.stored);
    EXPECT_EQ(moved.get_currentSeed(), c.stored);
    EXPECT_EQ(moved.initialSeed, 5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FeRandomSeeds,
                         testing::Values(SeedCase{0, 1}, SeedCase{-7, 1}, SeedCase{INT32_MIN, 1},
                                         SeedCase{1, 1}, SeedCase{42, 42}, SeedCase{2147483646, 2147483646},
                                         SeedCase{2147483647, 2147483646}, SeedCase{INT64_MAX, 2147483646}));

TEST(FeRandom, ReproducesTheMinimalStandardSequence) {
    FeRandom one(1);
    EXPECT_EQ(one.generate(), 48271.0);
    // 48271 * 48271 is 2330089441, and subtracting the modulus 2147483647 once leaves 182605794.
    EXPECT_EQ(one.generate(), 182605794.0);

    FeRandom r(42);
    EXPECT_EQ(r._int(0, 9), 0);
    EXPECT_EQ(r._int(0, 9), 5);
    EXPECT_EQ(r._int(0, 9), 2);

    // Without arguments the integer draw is the raw state.
    FeRandom a(7), b(7);
    EXPECT_EQ(a._int(), static_cast<int32_t>(b.generate()));
    // This is the second draw from seed 7: the state goes from 7 to 337897 and then to 1278240558.
    EXPECT_EQ(a._int(), 1278240558);
}

TEST(FeRandom, UnseededGeneratorsTakeTheirSeedFromTheSystemSource) {
    const struct {
        double u;
        int32_t seed;
    } cases[] = {{0.5, 1073741823}, {0.0, 1}, {0.9999999999, 2147483646}, {NAN, 1}, {7.0, 2147483646}};
    for (const auto& c : cases) {
        FeRandom::setSystemSource([u = c.u] { return u; });
        FeRandom r;
        EXPECT_EQ(r.initialSeed, c.seed) << c.u;
        EXPECT_EQ(r.resetInitialSeed(), c.seed) << c.u;
    }
    // Passing null brings back the default source. Without this, later unseeded generators would
    // keep getting 7.0.
    FeRandom::setSystemSource(nullptr);
    FeRandom r;
    EXPECT_GE(r.initialSeed, 1);
    EXPECT_LE(r.initialSeed, 2147483646);
}

// The bound is returned even when it is excluded, because equal bounds are handled before the
// exclusions. The state stays at 99, so such a call does not shift the later sequence.
TEST(FeRandom, EqualBoundsReturnTheBoundWithoutADraw) {
    FeRandom r(99);
    EXPECT_EQ(r._int(5, 5), 5);
    EXPECT_EQ(r._int(5, 5, std::vector<int32_t>{5}), 5);
    EXPECT_EQ(r._float(2.5, 2.5), 2.5);
    EXPECT_EQ(r._float(2.5, 2.5, std::vector<double>{2.5}), 2.5);
    EXPECT_EQ(r.internalSeed, 99.0);
}

// Both generators start from one seed and must stay in step, so swapping the bounds may not cost
// an extra draw.
TEST(FeRandom, ReversedBoundsDrawTheSameAsOrderedOnes) {
    FeRandom a(1234), b(1234);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(a._int(9, 3), b._int(3, 9));
        EXPECT_EQ(a._float(4.0, -2.0), b._float(-2.0, 4.0));
    }
}

TEST(FeRandom, DrawsStayInsideTheirRange) {
    FeRandom r(2024);
    std::set<int32_t> seen;
    for (int i = 0; i < 500; ++i) {
        const int32_t v = r._int(0, 2);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        seen.insert(v);
        const double f = r._float();
        ASSERT_GT(f, 0.0);
        ASSERT_LT(f, 1.0);
        const int32_t e = r._int(0, 4, std::vector<int32_t>{1, 3});
        ASSERT_TRUE(e == 0 || e == 2 || e == 4) << e;
        ASSERT_NE(r._float(0, 1, std::vector<double>{}), 0.0);
    }
    EXPECT_EQ(seen.size(), 3u);
}

// An exclusion list that leaves nothing to draw gives the lower bound at once instead of looping for ever.
TEST(FeRandom, ExclusionsCoveringTheWholeRangeDoNotHang) {
    FeRandom r(5);
    EXPECT_EQ(r._int(0, 2, std::vector<int32_t>{2, 0, 1}), 0);
    // The bounds are put in order first, so the result is 1, the true lower bound. The repeated 3
    // must not be counted as a further excluded value.
    EXPECT_EQ(r._int(3, 1, std::vector<int32_t>{1, 2, 3, 3}), 1);
    // The width of this range wraps to 0, so each draw would give INT32_MIN. With that value
    // excluded, drawing again could never succeed.
    EXPECT_EQ(r._int(INT32_MIN, INT32_MAX, std::vector<int32_t>{INT32_MIN}), INT32_MIN);
    const double next = std::nextafter(1.0, 2.0);
    // No double lies between these two neighbours, so excluding both leaves nothing to draw.
    EXPECT_EQ(r._float(1.0, next, std::vector<double>{next, 1.0}), 1.0);
    // A positive fraction of an infinite width is infinite, so each draw would hit the excluded
    // value.
    EXPECT_EQ(r._float(0.0, INFINITY, std::vector<double>{INFINITY}), 0.0);
    EXPECT_EQ(r.internalSeed, 5.0);
    // One value left open is still found by drawing.
    EXPECT_EQ(r._int(0, 2, std::vector<int32_t>{0, 2}), 1);
}

TEST(FeRandom, RangesWiderThanAnIntStayDefined) {
    FeRandom r(77);
    // The width max - min + 1 is a 32-bit Int: the full range wraps to 0 and every draw gives min.
    EXPECT_EQ(r._int(INT32_MIN, INT32_MAX), INT32_MIN);
    // This width, 4000000001, does not fit in 32 bits either. The loop asks only that the draws
    // complete and asserts nothing about their values.
    for (int i = 0; i < 20; ++i)
        (void)r._int(-2000000000, 2000000000);
}

// Even the certain outcomes at 0 and 100 use a draw, so the later sequence does not depend on the
// chance given. Four calls move the state four steps.
TEST(FeRandom, ChancesSpendOneDrawEach) {
    FeRandom r(3);
    EXPECT_FALSE(r._bool(0));
    EXPECT_TRUE(r._bool(100));
    EXPECT_EQ(r.sign(0), -1);
    EXPECT_EQ(r.sign(100), 1);
    EXPECT_EQ(r.internalSeed, stateAfter(3, 4));
}

TEST(FeRandom, WeightedPicks) {
    FeRandom r(11);
    EXPECT_EQ(r.weightedPick({}), 0);
    // An empty list and a list whose weights sum to zero both give index 0 without drawing.
    EXPECT_EQ(r.weightedPick({0, 0, 0}), 0);
    EXPECT_EQ(r.internalSeed, 11.0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(r.weightedPick({0, 1}), 1);
}

TEST(FeRandom, GetObjectPicksWithinTheIndexRange) {
    FeRandom r(13);
    const std::vector<std::shared_ptr<int>> none;
    EXPECT_EQ(r.getObject(none), nullptr);
    EXPECT_EQ(r.internalSeed, 13.0);

    std::vector<std::shared_ptr<int>> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(std::make_shared<int>(i));
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const auto picked = r.getObject(four, std::nullopt, 2, 3);
        ASSERT_NE(picked, nullptr);
        seen.insert(*picked);
        // Reversed and out-of-range indexes are clamped and swapped.
        const auto clamped = r.getObject(four, std::nullopt, 9, 3);
        ASSERT_EQ(*clamped, 3);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3}));
    // The shared list keeps the weights of the latest pick. That pick had one candidate, so a
    // single 1.0 remains.
    EXPECT_EQ(FeRandom::_arrayFloatHelper, (std::vector<double>{1.0}));

    // Weights shorter than the list end the range early: the elements past them are never picked.
    const auto weighted = r.getObject(four, std::vector<double>{0, 0, 5});
    EXPECT_EQ(*weighted, 2);
}

// Groups pick random members every frame; only the first pick may size the shared weight list.
TEST(FeRandom, GetObjectAllocatesNothingOnceWarm) {
    FeRandom r(13);
    std::vector<std::shared_ptr<int>> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(std::make_shared<int>(i));
    // Built outside the counted loop, because creating the vector there would itself allocate.
    const std::optional<std::vector<double>> weights = std::vector<double>{1, 2, 3, 4};
    (void)r.getObject(four);

    AllocationCounter counter;
    for (int i = 0; i < 50; ++i) {
        ASSERT_NE(r.getObject(four), nullptr);
        ASSERT_NE(r.getObject(four, weights, 1), nullptr);
    }
    EXPECT_EQ(counter.count(), 0);
}

TEST(FeRandom, RandomColours) {
    FeRandom a(21), b(21);
    // Without any colour bound the greyscale flag has no effect: both calls give the same colour
    // from the same seed.
    EXPECT_EQ(static_cast<uint32_t>(a.color(std::nullopt, std::nullopt, std::nullopt, true)),
              static_cast<uint32_t>(b.color()));

    FeRandom r(8);
    for (int i = 0; i < 50; ++i) {
        const FeColor grey = r.color(FeColor(0xFF102030u), std::nullopt, std::nullopt, true);
        ASSERT_EQ(grey.get_red(), grey.get_green());
        ASSERT_EQ(grey.get_red(), grey.get_blue());
        ASSERT_GE(grey.get_red(), 0x10);
        ASSERT_EQ(grey.get_alpha(), 255); // the lower colour's alpha is 255, so is the upper default
    }

    FeRandom c(8);
    const FeColor given = c.color(std::nullopt, std::nullopt, 300);
    // The requested alpha of 300 is clamped to 255.
    EXPECT_EQ(given.get_alpha(), 255);
    EXPECT_EQ(c.internalSeed, stateAfter(8, 3)); // red, green, blue; no alpha draw

    FeRandom d(8);
    const FeColor bounded = d.color(FeColor(0x00000000u), FeColor(0x10101010u));
    EXPECT_LE(bounded.get_red(), 0x10);
    EXPECT_LE(bounded.get_alpha(), 0x10);
    EXPECT_EQ(d.internalSeed, stateAfter(8, 4));
}

TEST(FeRandom, NormalDeviatesComeInPairs) {
    FeRandom r(17);
    const double first = r.floatNormal(10, 2);
    EXPECT_EQ(r.internalSeed, stateAfter(17, 2));
    // These are the two uniform draws behind the pair. Since d2 stays below 1, the logarithm of 1
    // - d2 is finite.
    const double d1 = stateAfter(17, 1) / M, d2 = stateAfter(17, 2) / M;
    const double rho = std::sqrt(-2 * std::log(1 - d2));
    EXPECT_DOUBLE_EQ(first, 10 + rho * 2 * std::cos(2 * std::numbers::pi * d1));

    const double second = r.floatNormal(0, 1);
    EXPECT_EQ(r.internalSeed, stateAfter(17, 2));
    // The sine half was kept from the first call without its mean and deviation, so this call
    // applies its own 0 and 1 and spends no draw.
    EXPECT_DOUBLE_EQ(second, rho * std::sin(2 * std::numbers::pi * d1));

    // The spare survives a reseed.
    r.floatNormal();
    r.set_initialSeed(1);
    r.floatNormal();
    EXPECT_EQ(r.internalSeed, 1.0);
}

} // namespace
