#include "game/match/BirdStats.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/base/FeG.h"
#include "game/match/MatchLog.h"

namespace {

using game::BirdStats;
using Json = nlohmann::ordered_json;

struct RangeCase {
    const char* key;
    double value;
    double held;
    std::function<double(const BirdStats&)> read;
};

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
    void SetUp() override { feather::FeG::teardown(); }
};

// A value out of its range is held to the nearer end and said once; the ends themselves pass unsaid.
TEST_P(BirdStatRanges, HoldAValueToItsRangeAndSayItOnce) {
    const RangeCase& c = GetParam();
    const BirdStats held = BirdStats::fromJson(Json{{c.key, c.value}}, "\"assets/birds/odd/data.json\"");
    EXPECT_EQ(c.read(held), c.held);
    EXPECT_EQ(game::MatchLog::lines().size(), 1u);

    game::MatchLog::clear();
    const BirdStats atTheEnd = BirdStats::fromJson(Json{{c.key, c.held}});
    EXPECT_EQ(c.read(atTheEnd), c.held);
    EXPECT_TRUE(game::MatchLog::lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, BirdStatRanges, ::testing::ValuesIn(kRangeCases), [](const auto& info) {
    return std::string(info.param.key) + (info.param.value < 0 ? "Below" : "Above");
});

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
    const std::pair<std::string_view, double> values[] = {
        {"carrySpeed", d.carrySpeed},         {"flySpeed", d.flySpeed},
        {"thrustPower", d.thrustPower},       {"angularSpeed", d.angularSpeed},
        {"maxTackleSpeed", d.maxTackleSpeed}, {"maxTurnSpeedWhileFlapping", *d.maxTurnSpeedWhileFlapping},
        {"maxTurnSpeed", *d.maxTurnSpeed},    {"accuracy", d.accuracy}};
    for (const auto& [key, value] : values) {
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
