#include "game/screens/CampaignLevelSelectState.h"

#include "engine/core/FeG.h"
#include "engine/core/FeSave.h"
#include "game/core/Reg.h"
#include "game/screens/TeamSelector.h"

#include <gtest/gtest.h>

namespace {

class SavedRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        feather::FeG::teardown();
        feather::FeG::staticInit();
        // An unbound record with data in memory: flushes fail quietly, nothing touches the disk.
        feather::FeG::save->data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    }
    void TearDown() override { feather::FeG::teardown(); }
    nlohmann::ordered_json& data() { return *feather::FeG::save->data; }
};

TEST_F(SavedRecordTest, MissingLocksAreCreatedWithOnlyTheFirstOpen) {
    EXPECT_EQ(game::CampaignLevelSelectState::loadLocks(4), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(data()["campaignLocked"], nlohmann::ordered_json::parse("[false,true,true,true]"));
}

TEST_F(SavedRecordTest, ExistingLocksAreKeptAndUnlockClearsOne) {
    data()["campaignLocked"] = nlohmann::ordered_json::parse("[false,false,true]");
    EXPECT_EQ(game::CampaignLevelSelectState::loadLocks(8), (std::vector<bool>{false, false, true}));
    game::CampaignLevelSelectState::unlock(2);
    game::CampaignLevelSelectState::unlock(7); // outside the list: no change
    EXPECT_EQ(data()["campaignLocked"], nlohmann::ordered_json::parse("[false,false,false]"));
}

TEST(TeamSelector, WritesItsPlayerSlot) {
    game::Reg::initPlayers();
    game::TeamSelector selector(2);
    selector.controller = game::Controller::KEYBOARD;
    selector.teamName = game::Team::PINK;
    selector.teamColour = game::Reg::pink;
    selector.assetID = 1;
    selector.setEnabled();
    selector.updatePlayerData();
    auto& slot = game::Reg::playersData[2];
    EXPECT_EQ(slot.text("enabled"), "true");
    EXPECT_EQ(slot.text("controller"), "keyboard");
    EXPECT_EQ(slot.text("teamColour"), "-327430");
    EXPECT_EQ(slot.text("teamName"), "pink");
    EXPECT_EQ(slot.text("assetID"), "1");
    selector.setDisabled();
    EXPECT_EQ(slot.text("enabled"), "false");
    game::Reg::playersData.clear();
}

} // namespace
