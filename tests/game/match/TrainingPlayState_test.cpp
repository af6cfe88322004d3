/*
 * Runs matches frame by frame on a test harness and checks where they lead and who takes part. A
 * state goes to FeG::switchState, a step puts it in place, and FeG::get_state tells what the game
 * shows now. The career test boots the game itself and counts the birds on both sides. FeG and Reg
 * hold program-wide values, so the slots a match depends on are set before it is made.
 */
#include "game/match/TrainingPlayState.h"

#include "engine/core/base/FeG.h"
#include "engine/input/FeKey.h"
#include "game/core/Reg.h"
#include "game/match/AIPlayer.h"
#include "game/match/CampaignPlayState.h"
#include "game/match/Player.h"
#include "game/screens/LevelSelectState.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/Menu.h"
#include "tests/support/MatchHarness.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using feather::FeG;

TEST(TrainingPlayState, WithoutArgumentsPlaysTheDefaultCourtAndReturnsToTheFirstTrainingCourt) {
    qvtest::MatchHarness f(qvtest::MatchHarness::engineOnly(1920, 1080));
    auto match = std::make_shared<TrainingPlayState>();
    EXPECT_EQ(match->levelPath, "assets/levels/level4.png");
    EXPECT_EQ(match->levelIndex, 0);
    EXPECT_EQ(TrainingPlayState(std::nullopt, 3).levelIndex, 3);
    FeG::switchState(match);
    f.step();
    match->quit(game::Team::PINK);
    std::shared_ptr<TrainingLevelSelectState> select;
    // The loop stops as soon as the court selection is current; the cap of 40 frames turns a match
    // that stays into a failed assertion instead of an endless wait.
    for (int i = 0; i < 40 && !select; ++i) {
        f.step();
        select = std::dynamic_pointer_cast<TrainingLevelSelectState>(FeG::get_state());
    }
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->selectedLevel, 0);
    EXPECT_EQ(FeG::timeScale, 1);
}

TEST(TrainingLevelSelectState, ChoosingACourtStartsATrainingMatchOnItsPathOnly) {
    qvtest::MatchHarness f(qvtest::MatchHarness::engineOnly(1920, 1080));
    FeG::switchState(std::make_shared<TrainingLevelSelectState>(2));
    f.step(16);
    auto select = std::dynamic_pointer_cast<TrainingLevelSelectState>(FeG::get_state());
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->selectedLevel, 2);
    select->selectLevel();
    f.step();
    auto match = std::dynamic_pointer_cast<TrainingPlayState>(FeG::get_state());
    ASSERT_NE(match, nullptr);
    // Courts count from zero, so court 2 is level3.png. The chosen index is not handed on: the
    // match keeps its default 0.
    EXPECT_EQ(match->levelPath, "assets/levels/level3.png");
    EXPECT_EQ(match->levelIndex, 0);
}

// Skips the overlay that opens every match, as a player would with a key.
void dismissTheOverlay(qvtest::EngineHarness& harness) {
    // The requested switch takes place in this step, so the overlay is there to receive the key.
    harness.step();
    harness.key(true, feather::FeKey::SHIFT);
    harness.step();
    harness.key(false, feather::FeKey::SHIFT);
}

TEST(CareerThroughTheGame, TheOpponentsBotsPlayAgainstThePerson) {
    auto harness = qvtest::EngineHarness::bootGame({1920, 1080, {}});
    // The slots outlive a test, so the others are switched off to leave one person against the
    // bots.
    for (std::size_t i = 1; i < Reg::playersData.size(); ++i)
        Reg::playersData[i].enabled = false;
    Reg::playersData[0].enabled = true;
    Reg::playersData[0].controller = Controller::KEYBOARD;
    Reg::playersData[0].teamName = Team::YELLOW;
    Reg::playersData[0].teamColour = Reg::yellow;
    auto match = std::make_shared<CampaignPlayState>("assets/campaign/2/", 1);
    ASSERT_EQ(match->dataError, "");
    const auto bots = match->bots.size();
    FeG::switchState(match);
    dismissTheOverlay(*harness);
    harness->step(60 * 4);
    EXPECT_EQ(match->players->length, static_cast<int32_t>(1 + bots));
    EXPECT_EQ(match->teamPink->length, static_cast<int32_t>(bots));
    EXPECT_EQ(match->teamYellow->length, 1);
}

} // namespace
} // namespace game
