#include "game/core/Reg.h"

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/FeKey.h"
#include "tests/support/EngineHarness.h"

#include <set>

#include <string>
#include <vector>

#include <gtest/gtest.h>

using game::Reg;

namespace {

struct RegPlayers : ::testing::Test {
    void SetUp() override {
        feather::FeG::teardown();
        Reg::initPlayers();
    }
    void TearDown() override { feather::FeG::teardown(); }
};

// One field of every slot, as the registry writes it in text.
std::vector<std::string> column(const std::string& key) {
    std::vector<std::string> out;
    for (const auto& slot : Reg::playersData)
        out.push_back(slot.text(key).value_or("(no such field)"));
    return out;
}

// The actions of the map that some key sets off, found by pressing every key code there is, one at a
// time, in a running engine.
std::size_t actionsAnswered(const game::KeyMap& map) {
    auto engine =
        qvtest::EngineHarness::bootEngine(feather::feStateClassOf<feather::FeState>(), 16, 16, 16, 16);
    std::set<game::Action> answered;
    for (int code = 0; code < 256; ++code) {
        engine->key(true, code);
        engine->step();
        for (std::size_t a = 0; a < game::ACTION_COUNT; ++a)
            if (map.pressed(static_cast<game::Action>(a))) answered.insert(static_cast<game::Action>(a));
        engine->key(false, code);
        engine->step();
    }
    return answered.size();
}

} // namespace

// Court images name their tiles by these colours, so no two may be the same pixel.
TEST(Reg, TheColoursThatCodeCourtTilesAreAllDifferent) {
    const std::vector<uint32_t> codes{Reg::red,        Reg::pink,           Reg::blue,
                                      Reg::grey,       Reg::black,          Reg::yellow,
                                      Reg::orange,     Reg::darkBlue,       Reg::goalPink,
                                      Reg::goalYellow, Reg::verticalOrange, Reg::verticalPink,
                                      Reg::solidBlack, Reg::transparent};
    const std::set<uint32_t> distinct(codes.begin(), codes.end());
    EXPECT_EQ(distinct.size(), codes.size());
}

// A key map entry that names no key would leave that action dead for every player.
TEST(Reg, EveryKeyMapEntryNamesAKey) {
    for (const auto* map : {&Reg::keyboardInput, &Reg::gamepadInput})
        for (const auto& entry : map->entries()) {
            EXPECT_NE(feather::FeKey::fromString(std::string(entry.keyName)), -1) << entry.keyName;
            EXPECT_EQ(map->key(entry.action), feather::FeKey::fromString(std::string(entry.keyName)));
        }
}

TEST_F(RegPlayers, InitPlayersFillsFourSlots) {
    ASSERT_EQ(Reg::playersData.size(), 4u);
    EXPECT_EQ(column("gamepadID"), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(column("assetID"), (std::vector<std::string>{"0", "0", "2", "2"}));
    for (const auto& slot : Reg::playersData) {
        EXPECT_EQ(slot.text("controller"), "gamepad");
        EXPECT_EQ(slot.text("teamColour"), "none");
        EXPECT_EQ(slot.text("teamName"), "none");
        EXPECT_EQ(slot.text("birdType"), "10player");
        // A fresh slot takes no part until a team selector switches it on.
        EXPECT_FALSE(slot.enabled);
    }
}

TEST_F(RegPlayers, ResetPlayersPutsBackOnlyTeamChoices) {
    auto& slot = Reg::playersData[2];
    slot.controller = game::Controller::KEYBOARD;
    slot.teamColour = Reg::yellow;
    slot.teamName = game::Team::YELLOW;
    slot.assetID = 5;
    slot.enabled = true;
    Reg::resetPlayers();
    EXPECT_EQ(slot.text("controller"), "gamepad");
    EXPECT_EQ(slot.text("teamColour"), "none");
    EXPECT_EQ(slot.text("teamName"), "none");
    EXPECT_EQ(slot.text("assetID"), "5");
    EXPECT_EQ(slot.text("gamepadID"), "2");
    EXPECT_EQ(slot.text("birdType"), "10player");
    EXPECT_EQ(slot.text("enabled"), "true");
}

// The team colour is written as the decimal of its 32-bit value read as signed, and reads back whole.
TEST_F(RegPlayers, ATeamColourReadsBackAsTheSame32BitValue) {
    auto& slot = Reg::playersData[1];
    slot.teamColour = Reg::yellow;
    EXPECT_EQ(slot.text("teamColour"), "-2199");
    slot.teamColour = Reg::pink;
    EXPECT_EQ(slot.text("teamColour"), "-327430");
    game::PlayerSlot read;
    ASSERT_TRUE(read.setText("teamColour", "-2199"));
    EXPECT_EQ(read.teamColour, 0xFFFFF769u);
    ASSERT_TRUE(read.setText("teamColour", "none"));
    EXPECT_EQ(read.teamColour, std::nullopt);
}

// Text that is no number reads as the Part's fallbacks: pad 0, no colour; unknown names change nothing.
TEST_F(RegPlayers, SlotTextThatIsNoValueReadsAsTheFallback) {
    game::PlayerSlot slot;
    slot.gamepadID = 3;
    slot.teamColour = Reg::pink;
    EXPECT_FALSE(slot.setText("gamepadID", "pad"));
    EXPECT_EQ(slot.gamepadID, 0);
    EXPECT_FALSE(slot.setText("teamColour", "pink"));
    EXPECT_EQ(slot.teamColour, std::nullopt);
    EXPECT_FALSE(slot.setText("controller", "joystick"));
    EXPECT_EQ(slot.controller, game::Controller::GAMEPAD);
    EXPECT_FALSE(slot.setText("colour", "1"));
    EXPECT_EQ(slot.text("colour"), std::nullopt);
}

// The registry's maps have the entries the players' devices need, and only those.
TEST(Reg, KeyMapsLeaveOutWhatTheirDeviceHasNot) {
    EXPECT_FALSE(Reg::gamepadInput.has(game::Action::ADD_YELLOW_BOT));
    EXPECT_FALSE(Reg::gamepadInput.has(game::Action::ADD_PINK_BOT));
    EXPECT_EQ(Reg::gamepadInput.key(game::Action::ADD_PINK_BOT), feather::FeKey::NONE);
    EXPECT_FALSE(Reg::keyboardInput.has(game::Action::BACK));
    EXPECT_EQ(actionsAnswered(Reg::keyboardInput), 13u);
    EXPECT_EQ(actionsAnswered(Reg::gamepadInput), 12u);
    EXPECT_EQ(Reg::gamepadInput.key(game::Action::BACK), feather::FeKey::Z);
    EXPECT_EQ(Reg::keyboardInput.key(game::Action::ACTION1), feather::FeKey::X);
}

// The slots and the computer birds a run chose start over with the engine's statics.
TEST(Reg, SlotsAndComputerBirdsStartOverWithTheEngine) {
    Reg::initPlayers();
    Reg::numBots = 2;
    feather::FeG::teardown();
    EXPECT_TRUE(Reg::playersData.empty());
    EXPECT_EQ(Reg::numBots, 0);
}

TEST_F(RegPlayers, SecondInitAppendsRatherThanClears) {
    Reg::initPlayers();
    EXPECT_EQ(Reg::playersData.size(), 8u);
}
