/*
 * Pins the shared constants, the key maps and the player slots held in static members of Reg. The
 * constant and key map tests only read, while the slot tests go through a fixture that rebuilds
 * playersData around each one, because they change it and the list outlives a test.
 */
#include "shell/Reg.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using game::Reg;

namespace {

// Clearing comes before initPlayers because that call adds slots to whatever is already there.
// Clearing again afterwards keeps edited slots from reaching later tests in the same process.
struct RegPlayers : ::testing::Test {
    void SetUp() override {
        Reg::playersData.clear();
        Reg::initPlayers();
    }
    void TearDown() override { Reg::playersData.clear(); }
};

// Gathers one key's value from each slot, in slot order, so a single comparison covers all the
// players.
std::vector<std::string> column(const std::string& key) {
    std::vector<std::string> out;
    for (const auto& slot : Reg::playersData)
        out.push_back(slot.at(key));
    return out;
}

// Keeps the map's own iteration order and does not sort, so the comparisons that use it also check
// the order of the entries.
std::vector<std::string> keysOf(const Reg::StringMap& map) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : map)
        keys.push_back(k);
    return keys;
}

} // namespace

TEST(Reg, TunablesAndColoursHaveTheirInitialValues) {
    EXPECT_EQ(Reg::gravity, 2500);
    EXPECT_DOUBLE_EQ(Reg::assetScale, 0.5);
    EXPECT_DOUBLE_EQ(Reg::birdScale, 0.6);
    EXPECT_DOUBLE_EQ(Reg::inputDelay, 0.2);
    EXPECT_DOUBLE_EQ(Reg::analogSensitivity, 0.4);
    EXPECT_EQ(Reg::numBots, 0);
    // Matched with the expected list by position, so a colour added here needs its value at the
    // same place there. The top byte is the alpha: solidBlack and transparent differ only in it.
    const std::vector<uint32_t> colours{Reg::red,        Reg::pink,           Reg::blue,
                                        Reg::grey,       Reg::black,          Reg::yellow,
                                        Reg::orange,     Reg::darkBlue,       Reg::goalPink,
                                        Reg::goalYellow, Reg::verticalOrange, Reg::verticalPink,
                                        Reg::solidBlack, Reg::transparent};
    const std::vector<uint32_t> expected{0xFFFB0000, 0xFFFB00FA, 0xFF00FFFF, 0xFF4B4C4A, 0xFF292A28,
                                         0xFFFFF769, 0xFFFDAD37, 0xFF0300FB, 0xFF681D67, 0xFF6A683C,
                                         0xFFFFC90E, 0xFFFFAEC9, 0xFF000000, 0x00000000};
    EXPECT_EQ(colours, expected);
    EXPECT_EQ(Reg::birdTypes, (std::vector<std::string>{"seagull", "canary", "duck"}));
}

TEST(Reg, KeyMapsHoldTheirEntriesInTableOrder) {
    EXPECT_EQ(
        keysOf(Reg::keyboardInput),
        (std::vector<std::string>{"action1", "action2", "action2b", "action2c", "action3", "left", "right",
                                  "up", "down", "escape", "addyellowbot", "addpinkbot", "start"}));
    EXPECT_EQ(keysOf(Reg::gamepadInput),
              (std::vector<std::string>{"action1", "action2", "action2b", "action2c", "action3", "left",
                                        "right", "up", "down", "escape", "start", "back"}));
    EXPECT_EQ(Reg::keyboardInput.at("action3"), "SPACE");
    EXPECT_EQ(Reg::keyboardInput.at("addpinkbot"), "TWO");
    EXPECT_EQ(Reg::gamepadInput.at("back"), "Z");
    EXPECT_EQ(Reg::gamepadInput.count("addyellowbot"), 0u);
    EXPECT_EQ(Reg::gamepadInput.count("addpinkbot"), 0u);
    EXPECT_EQ(Reg::keyboardInput.count("back"), 0u);
}

TEST_F(RegPlayers, InitPlayersFillsFourSlots) {
    ASSERT_EQ(Reg::playersData.size(), 4u);
    EXPECT_EQ(column("gamepadID"), (std::vector<std::string>{"0", "1", "2", "3"}));
    // Slots share their asset in pairs: 0 and 1 use "0", 2 and 3 use "2".
    EXPECT_EQ(column("assetID"), (std::vector<std::string>{"0", "0", "2", "2"}));
    // The order is part of the check: sorted keys would put "assetID" first.
    EXPECT_EQ(keysOf(Reg::playersData[0]), (std::vector<std::string>{"controller", "gamepadID", "assetID",
                                                                     "teamColour", "teamName", "birdType"}));
    for (const auto& slot : Reg::playersData) {
        EXPECT_EQ(slot.at("controller"), "gamepad");
        EXPECT_EQ(slot.at("teamColour"), "none");
        EXPECT_EQ(slot.at("teamName"), "none");
        EXPECT_EQ(slot.at("birdType"), "10player");
        // Initialising does not create this key at all, which is different from storing "false".
        EXPECT_EQ(slot.count("enabled"), 0u);
    }
}

TEST_F(RegPlayers, ResetPlayersPutsBackOnlyTeamChoices) {
    // This reference is read again after resetPlayers, so the test relies on that call changing
    // the slots in place.
    auto& slot = Reg::playersData[2];
    slot["controller"] = "keyboard";
    // Stored as signed decimal text: 0xFFFFF769 becomes "-2199".
    slot["teamColour"] = std::to_string(static_cast<int32_t>(Reg::yellow));
    slot["teamName"] = "yellow";
    slot["assetID"] = "5";
    slot["enabled"] = "true";
    // Parsing gives -2199, and the cast to unsigned wraps it modulo 2^32 back to 0xFFFFF769.
    EXPECT_EQ(static_cast<uint32_t>(std::stoll(slot["teamColour"])), 0xFFFFF769u);
    Reg::resetPlayers();
    EXPECT_EQ(slot.at("controller"), "gamepad");
    EXPECT_EQ(slot.at("teamColour"), "none");
    EXPECT_EQ(slot.at("teamName"), "none");
    // From here on the edited or initial values have to survive: "5" is not put back to "2", and
    // the added "enabled" key stays.
    EXPECT_EQ(slot.at("assetID"), "5");
    EXPECT_EQ(slot.at("gamepadID"), "2");
    EXPECT_EQ(slot.at("birdType"), "10player");
    EXPECT_EQ(slot.at("enabled"), "true");
}

TEST_F(RegPlayers, SecondInitAppendsRatherThanClears) {
    // The fixture has already filled four slots, so this call brings the total to 4 + 4 = 8.
    Reg::initPlayers();
    EXPECT_EQ(Reg::playersData.size(), 8u);
}
