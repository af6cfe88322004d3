#include "game/match/BirdStats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "game/match/MatchLog.h"

namespace {

using game::BirdStats;
using Json = nlohmann::ordered_json;

// One member given a value outside its range. The value is what the description says, held is the
// end of the range it must come back as, and read picks the matching field out of the stats.
struct RangeCase {
    const char* key;
    double value;
    double held;
    std::function<double(const BirdStats&)> read;
};

// A missing limit reads as -1, which no row expects, so a limit that was dropped instead of held
// fails the comparison.
double turnLimit(const std::optional<double>& limit) {
    return limit.value_or(-1);
}

const RangeCase kRangeCases[] = {
    {"carrySpeed", -400, 0, [](const BirdStats& s) { return s.carrySpeed; }},
    {"flySpeed", 1e308, 10000, [](const BirdStats& s) { return s.flySpeed; }},
    {"thrustPower", 1e308, 100000, [](const BirdStats& s) { return s.thrustPower; }},
    {"angularSpeed", -1e308, 0, [](const BirdStats& s) { return s.angularSpeed; }},
    {"maxTackleSpeed", 1e308, 20000, [](const BirdStats& s) { return s.maxTackleSpeed; }},
    {"maxTurnSpeedWhileFlapping", -1e308, 0,
     [](const BirdStats& s) { return turnLimit(s.maxTurnSpeedWhileFlapping); }},
    {"maxTurnSpeed", 1e308, 10000, [](const BirdStats& s) { return turnLimit(s.maxTurnSpeed); }},
    {"accuracy", -3, 0, [](const BirdStats& s) { return s.accuracy; }},
    {"accuracy", 1e308, 1, [](const BirdStats& s) { return s.accuracy; }},
};

class BirdStatRanges : public ::testing::TestWithParam<RangeCase> {
protected:
    // The first count in the test is taken without clearing the log itself, so no lines of an
    // earlier test may remain.
    void SetUp() override { feather::FeG::teardown(); }
};

// A value out of its range is held to the nearer end and said once; the ends themselves pass unsaid.
TEST_P(BirdStatRanges, HoldAValueToItsRangeAndSayItOnce) {
    const RangeCase& c = GetParam();
    const BirdStats held = BirdStats::fromJson(Json{{c.key, c.value}}, "\"assets/birds/odd/data.json\"");
    EXPECT_EQ(c.read(held), c.held);
    EXPECT_EQ(game::MatchLog::lines().size(), 1u);

    game::MatchLog::clear();
    // Reading the held value again shows that the ends belong to the range: a flySpeed of 10000
    // passes without a line, though 1e308 was cut to it.
    const BirdStats atTheEnd = BirdStats::fromJson(Json{{c.key, c.held}});
    EXPECT_EQ(c.read(atTheEnd), c.held);
    EXPECT_TRUE(game::MatchLog::lines().empty());
}

// GoogleTest needs unique names, and accuracy stands in the table twice: -3 gives accuracyBelow
// and 1e308 gives accuracyAbove. Another row for the same key on the same side would clash.
INSTANTIATE_TEST_SUITE_P(Table, BirdStatRanges, ::testing::ValuesIn(kRangeCases), [](const auto& info) {
    return std::string(info.param.key) + (info.param.value < 0 ? "Below" : "Above");
});

// A rating as written, the whole number it must be read as, and whether a line in the log is due.
struct RatingCase {
    const char* name;
    Json value;
    int32_t held;
    bool said;
};

// GoogleTest finds this by argument lookup and shows the case's name in a failure instead of its
// raw content.
void PrintTo(const RatingCase& c, std::ostream* os) {
    *os << c.name;
}

class BirdRatings : public ::testing::TestWithParam<RatingCase> {
protected:
    void SetUp() override { feather::FeG::teardown(); }
};

// The attack and defence ratings are 32-bit whole numbers, read as written: only a value past that range
// is held to its nearer end, and a value with a fraction is truncated towards zero; either is said once.
TEST_P(BirdRatings, AreReadAsThirtyTwoBitWholeNumbers) {
    const RatingCase& c = GetParam();
    for (const char* key : {"attack", "defense"}) {
        // Cleared for each key, as the count below is for one reading alone.
        game::MatchLog::clear();
        const BirdStats stats = BirdStats::fromJson(Json{{key, c.value}}, "\"assets/birds/odd/data.json\"");
        EXPECT_EQ(std::string(key) == "attack" ? stats.attack : stats.defense, c.held) << key;
        EXPECT_EQ(game::MatchLog::lines().size(), c.said ? 1u : 0u) << key;
    }
}

// The rows sit on both sides of each edge: 2147483647 passes unsaid, and 2147483648 is held to it
// and said. Truncation goes towards zero, so -2.5 gives -2 and -0.5 gives 0. Writing 3.0 loses
// nothing and is not said, while the text "7" is not parsed and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, BirdRatings,
    ::testing::Values(RatingCase{"MinusFive", -5, -5, false}, RatingCase{"Zero", 0, 0, false},
                      RatingCase{"Within", 7, 7, false}, RatingCase{"PastAThousand", 1500, 1500, false},
                      RatingCase{"LowestInt32", -2147483648LL, INT32_MIN, false},
                      RatingCase{"HighestInt32", 2147483647LL, INT32_MAX, false},
                      RatingCase{"JustPastTheTop", 2147483648LL, INT32_MAX, true},
                      RatingCase{"JustPastTheBottom", -2147483649LL, INT32_MIN, true},
                      RatingCase{"FarAbove", 1e30, INT32_MAX, true},
                      RatingCase{"FarBelow", -1e30, INT32_MIN, true}, RatingCase{"AFraction", 2.5, 2, true},
                      RatingCase{"ANegativeFraction", -2.5, -2, true},
                      RatingCase{"ANegativeHalf", -0.5, 0, true}, RatingCase{"AText", "7", 0, true},
                      RatingCase{"ABoolean", false, 0, true}, RatingCase{"Null", nullptr, 0, true},
                      RatingCase{"NearlyAThousand", 999.99, 999, true},
                      RatingCase{"AWholeNumberWrittenAsReal", 3.0, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BirdRating, TheLineSaysTheRatingAsWrittenAndWhatIsUsed) {
    feather::FeG::teardown();
    BirdStats::fromJson(Json{{"attack", 3000000000LL}, {"defense", 2.5}},
                        "of bot 1 in \"assets/campaign/3/data.json\"");
    // Each faulty member has its own line. The two differ in their reason: one value is past the
    // range, the other has a fraction.
    ASSERT_EQ(game::MatchLog::lines().size(), 2u);
    EXPECT_EQ(game::MatchLog::lines()[0],
              "The bird description of bot 1 in \"assets/campaign/3/data.json\" gives attack 3000000000, "
              "outside -2147483648 to 2147483647; using 2147483647");
    EXPECT_EQ(
        game::MatchLog::lines()[1],
        "The bird description of bot 1 in \"assets/campaign/3/data.json\" gives defense 2.5, not a whole "
        "number; using 2");
}

// Every number of a description that is there but of another kind is said, with what stands in for it:
// 0, or for a turn limit the bird's own.
TEST(BirdStatKind, AMemberThatIsNoNumberIsSaidWithWhatIsUsed) {
    feather::FeG::teardown();
    const BirdStats stats = BirdStats::fromJson(Json{{"flySpeed", "fast"},
                                                     {"maxTurnSpeed", Json::object()},
                                                     {"aggression", true},
                                                     {"carrySpeed", 300}},
                                                "\"assets/birds/odd/data.json\"");
    EXPECT_EQ(stats.flySpeed, 0);
    // The limit stays empty instead of becoming 0, because 0 is itself a valid limit and would
    // stop the bird's own from applying.
    EXPECT_FALSE(stats.maxTurnSpeed.has_value());
    EXPECT_EQ(stats.aggression, 0);
    // A number within its range is kept and adds no line, so three lines are expected for four
    // members.
    EXPECT_EQ(stats.carrySpeed, 300);
    const std::string described = "The bird description \"assets/birds/odd/data.json\" gives ";
    EXPECT_EQ(
        game::MatchLog::lines(),
        (std::vector<std::string>{described + "flySpeed \"fast\", not a number; using 0",
                                  described + "maxTurnSpeed {}, not a number; using the bird's own limit",
                                  described + "aggression true, not a number; using 0"}));
}

TEST(BirdStatRange, TheLineNamesTheDescriptionTheValueAndWhatIsUsed) {
    feather::FeG::teardown();
    BirdStats::fromJson(Json{{"maxTurnSpeedWhileFlapping", -1e308}}, "\"assets/birds/odd/data.json\"");
    ASSERT_EQ(game::MatchLog::lines().size(), 1u);
    EXPECT_EQ(game::MatchLog::lines().back(),
              "The bird description \"assets/birds/odd/data.json\" gives maxTurnSpeedWhileFlapping -1e+308, "
              "outside 0 to 10000; using 0");
}

// Every bird the defaults describe lies inside the ranges, so no shipped value is ever changed.
TEST(BirdStatRange, TheDefaultBirdLiesWithinEveryRange) {
    const BirdStats d = game::DEFAULT_BIRD;
    // Both turn limits are dereferenced here, so the default bird must have them set; reading an
    // empty optional is undefined.
    const std::pair<std::string_view, double> values[] = {
        {"carrySpeed", d.carrySpeed},
        {"flySpeed", d.flySpeed},
        {"thrustPower", d.thrustPower},
        {"angularSpeed", d.angularSpeed},
        {"maxTackleSpeed", d.maxTackleSpeed},
        {"maxTurnSpeedWhileFlapping", *d.maxTurnSpeedWhileFlapping},
        {"maxTurnSpeed", *d.maxTurnSpeed},
        {"accuracy", d.accuracy},
        {"attack", d.attack},
        {"defense", d.defense}};
    for (const auto& [key, value] : values) {
        // Without this flag a key that has no entry in the range table would pass unchecked.
        bool found = false;
        for (const game::BirdStatRange& range : game::BIRD_STAT_RANGES) {
            if (range.key != key) continue;
            found = true;
            EXPECT_GE(value, range.min) << key;
            EXPECT_LE(value, range.max) << key;
        }
        EXPECT_TRUE(found) << key;
    }
}

} // namespace
