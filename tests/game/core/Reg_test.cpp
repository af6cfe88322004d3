#include "game/core/Reg.h"

#include "engine/input/FeKey.h"

#include <set>

#include <string>
#include <vector>

#include <gtest/gtest.h>

using game::Reg;

namespace {

struct RegPlayers : ::testing::Test {
    void SetUp() override {
        Reg::playersData.clear();
        Reg::initPlayers();
    }
    void TearDown() override { Reg::playersData.clear(); }
};

std::vector<std::string> column(const std::string& key) {
    std::vector<std::string> out;
    for (const auto& slot : Reg::playersData)
        out.push_back(slot.at(key));
    return out;
}

std::vector<std::string> keysOf(const Reg::StringMap& map) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : map)
        keys.push_back(k);
    return keys;
}

} // namespace

// Court images name their tiles by these colours, so no two may be the same pixel.
TEST(Reg, TheColoursThatCodeCourtTilesAreAllDifferent) {
    const std::vector<uint32_t> codes{Reg::red,        Reg::pink,           Reg::blue,         Reg::grey,
                                      Reg::black,      Reg::yellow,         Reg::orange,       Reg::darkBlue,
                                      Reg::goalPink,   Reg::goalYellow,     Reg::verticalOrange,
                                      Reg::verticalPink, Reg::solidBlack,   Reg::transparent};
    const std::set<uint32_t> distinct(codes.begin(), codes.end());
    EXPECT_EQ(distinct.size(), codes.size());
}

// A key map entry that names no key would leave that action dead for every player.
TEST(Reg, EveryKeyMapEntryNamesAKey) {
    for (const auto* map : {&Reg::keyboardInput, &Reg::gamepadInput})
        for (const auto& [action, name] : *map)
            EXPECT_NE(feather::FeKey::fromString(name), -1) << action << " -> " << name;
}

TEST_F(RegPlayers, InitPlayersFillsFourSlots) {
    ASSERT_EQ(Reg::playersData.size(), 4u);
    EXPECT_EQ(column("gamepadID"), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(column("assetID"), (std::vector<std::string>{"0", "0", "2", "2"}));
    EXPECT_EQ(keysOf(Reg::playersData[0]), (std::vector<std::string>{"controller", "gamepadID", "assetID",
                                                                     "teamColour", "teamName", "birdType"}));
    for (const auto& slot : Reg::playersData) {
        EXPECT_EQ(slot.at("controller"), "gamepad");
        EXPECT_EQ(slot.at("teamColour"), "none");
        EXPECT_EQ(slot.at("teamName"), "none");
        EXPECT_EQ(slot.at("birdType"), "10player");
        EXPECT_EQ(slot.count("enabled"), 0u);
    }
}

TEST_F(RegPlayers, ResetPlayersPutsBackOnlyTeamChoices) {
    auto& slot = Reg::playersData[2];
    slot["controller"] = "keyboard";
    slot["teamColour"] = std::to_string(static_cast<int32_t>(Reg::yellow));
    slot["teamName"] = "yellow";
    slot["assetID"] = "5";
    slot["enabled"] = "true";
    EXPECT_EQ(static_cast<uint32_t>(std::stoll(slot["teamColour"])), 0xFFFFF769u);
    Reg::resetPlayers();
    EXPECT_EQ(slot.at("controller"), "gamepad");
    EXPECT_EQ(slot.at("teamColour"), "none");
    EXPECT_EQ(slot.at("teamName"), "none");
    EXPECT_EQ(slot.at("assetID"), "5");
    EXPECT_EQ(slot.at("gamepadID"), "2");
    EXPECT_EQ(slot.at("birdType"), "10player");
    EXPECT_EQ(slot.at("enabled"), "true");
}

TEST_F(RegPlayers, SecondInitAppendsRatherThanClears) {
    Reg::initPlayers();
    EXPECT_EQ(Reg::playersData.size(), 8u);
}
