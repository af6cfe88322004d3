/*
 * Checks which state follows a match and how the slots are filled for it: the keyboard holds slot
 * 0, connected pads take the next slots with the teams alternating, and a LevelSelectState that is
 * switched to moves on to a PlayState without input.
 */
#include "game/screens/StandInRoute.h"

#include <gtest/gtest.h>

#include "engine/core/FeG.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "game/core/Reg.h"
#include "game/match/PlayState.h"
#include "game/screens/LevelSelectState.h"
#include "tests/support/GameHarness.h"

namespace {

using feather::FeG;
using game::Reg;

TEST(StandInRoute, PadsFillTheSlotsAfterTheKeyboardWithTheTeamsAlternating) {
    auto h = qvtest::GameHarness::bootGame({640, 360, {}});
    h->platform().gamepadAdded(0);
    h->platform().gamepadAdded(1);
    h->step(2);
    ASSERT_EQ(FeG::gamepads->get_numActiveGamepads(), 2);
    auto next = game::nextStateAfterStartOrMatch();
    auto match = std::dynamic_pointer_cast<game::PlayState>(next);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->levelPath, "assets/levels/level4.png");
    // With two pads, slots 1 and 2 become gamepads, and slot 3 stays in the list but disabled.
    ASSERT_EQ(Reg::playersData.size(), 4u);
    EXPECT_EQ(Reg::playersData[0].text("controller"), "keyboard");
    EXPECT_EQ(Reg::playersData[0].text("teamName"), "yellow");
    EXPECT_EQ(Reg::playersData[1].text("enabled"), "true");
    EXPECT_EQ(Reg::playersData[1].text("controller"), "gamepad");
    EXPECT_EQ(Reg::playersData[1].text("teamName"), "pink");
    // The slot's text form is a signed decimal, so the colour is cast to int32_t before it is
    // printed.
    EXPECT_EQ(Reg::playersData[1].text("teamColour"), std::to_string(static_cast<int32_t>(Reg::pink)));
    EXPECT_EQ(Reg::playersData[2].text("controller"), "gamepad");
    EXPECT_EQ(Reg::playersData[2].text("teamName"), "yellow");
    EXPECT_EQ(Reg::playersData[3].text("enabled"), "false");
}

TEST(StandInRoute, TheCourtSelectionStandInStartsTheNextMatch) {
    auto h = qvtest::GameHarness::bootGame({640, 360, {}});
    h->step(1);
    FeG::switchState(std::make_shared<game::LevelSelectState>(4));
    // The two steps stay separate because the screen lasts a single frame: stepping both at once
    // would skip past it.
    h->step(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<game::LevelSelectState>(FeG::get_state()));
    h->step(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<game::PlayState>(FeG::get_state()));
}

} // namespace
