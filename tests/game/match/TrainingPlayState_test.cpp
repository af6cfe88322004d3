#include "game/match/TrainingPlayState.h"

#include "engine/core/FeG.h"
#include "engine/input/FeKey.h"
#include "game/core/Reg.h"
#include "game/match/AIPlayer.h"
#include "game/match/CampaignPlayState.h"
#include "game/match/Player.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/Menu.h"
#include "game/screens/StandInRoute.h"
#include "game/screens/TrainingLevelSelectState.h"
#include "tests/game/match/EditorTestSupport.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using feather::FeG;

TEST(TrainingPlayState, WithoutArgumentsPlaysTheDefaultCourtAndReturnsToTheFirstTrainingCourt) {
    editortest::EngineFixture f;
    auto match = std::make_shared<TrainingPlayState>();
    EXPECT_EQ(match->levelPath, "assets/levels/level4.png");
    EXPECT_EQ(match->levelIndex, 0);
    EXPECT_EQ(TrainingPlayState(std::nullopt, 3).levelIndex, 3);
    FeG::switchState(match);
    f.step();
    match->quit(game::Team::PINK);
    std::shared_ptr<TrainingLevelSelectState> select;
    for (int i = 0; i < 40 && !select; ++i) {
        f.step();
        select = std::dynamic_pointer_cast<TrainingLevelSelectState>(FeG::get_state());
    }
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->selectedLevel, 0);
    EXPECT_EQ(FeG::timeScale, 1);
}

TEST(TrainingLevelSelectState, ChoosingACourtStartsATrainingMatchOnIt) {
    editortest::EngineFixture f;
    FeG::switchState(std::make_shared<TrainingLevelSelectState>(2));
    f.step(2);
    auto select = std::dynamic_pointer_cast<TrainingLevelSelectState>(FeG::get_state());
    ASSERT_NE(select, nullptr);
    ASSERT_NE(select->menu, nullptr);
    EXPECT_EQ(select->menu->menuItems.size(), 5u);
    EXPECT_EQ(select->menu->index, 2);
    select->menu->menuItems[2]->select();
    f.step();
    auto match = std::dynamic_pointer_cast<TrainingPlayState>(FeG::get_state());
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->levelPath, "assets/levels/level3.png");
    EXPECT_EQ(match->levelIndex, 0);
}

// Skips the overlay that opens every match, as a player would with a key.
void dismissTheOverlay(qvtest::GameHarness& harness) {
    harness.step();
    harness.key(true, feather::FeKey::SHIFT);
    harness.step();
    harness.key(false, feather::FeKey::SHIFT);
}

// The program as it starts, with only the keyboard: VERSUS on the title gives one person a training
// match with a computer teammate against two computer birds.
TEST(KeyboardAlone, VersusGivesATrainingMatchAgainstComputerBirds) {
    auto harness = qvtest::GameHarness::bootGame({1920, 1080, {}});
    harness->step();
    FeG::switchState(std::make_shared<MainMenuState>());
    harness->step(2);
    harness->key(true, feather::FeKey::X);
    harness->step(2);
    harness->key(false, feather::FeKey::X);
    auto match = std::dynamic_pointer_cast<TrainingPlayState>(FeG::get_state());
    ASSERT_NE(match, nullptr);
    dismissTheOverlay(*harness);
    ASSERT_EQ(Reg::playersData.size(), 4u);
    EXPECT_EQ(Reg::playersData[0].text("controller"), "keyboard");
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(Reg::playersData[i].text("enabled"), "true");
        EXPECT_EQ(Reg::playersData[i].text("controller"), "ai");
        EXPECT_EQ(Reg::playersData[i].text("gamepadID"), std::to_string(i));
    }
    EXPECT_EQ(Reg::playersData[1].text("teamName"), "pink");
    EXPECT_EQ(Reg::playersData[2].text("teamName"), "yellow");
    harness->step(200); // the overlay leaves, then the birds come in one every half second
    ASSERT_EQ(match->players->length, 4);
    int computers = 0;
    for (int32_t i = 0; i < match->players->length; ++i)
        if (std::dynamic_pointer_cast<AIPlayer>(match->players->members->at(static_cast<std::size_t>(i))))
            ++computers;
    EXPECT_EQ(computers, 3);
    EXPECT_EQ(match->teamPink->length, 2);
    Reg::playersData.clear();
}

TEST(CareerThroughTheGame, TheOpponentsBotsPlayAgainstThePerson) {
    auto harness = qvtest::GameHarness::bootGame({1920, 1080, {}});
    fillStandInPlayerSlots();
    for (std::size_t i = 1; i < Reg::playersData.size(); ++i)
        Reg::playersData[i].enabled = false;
    auto match = std::make_shared<CampaignPlayState>("assets/campaign/2/", 1);
    ASSERT_EQ(match->dataError, "");
    const auto bots = match->bots.size();
    FeG::switchState(match);
    dismissTheOverlay(*harness);
    harness->step(60 * 4);
    EXPECT_EQ(match->players->length, static_cast<int32_t>(1 + bots));
    EXPECT_EQ(match->teamPink->length, static_cast<int32_t>(bots));
    EXPECT_EQ(match->teamYellow->length, 1);
    Reg::playersData.clear();
}

} // namespace
} // namespace game
