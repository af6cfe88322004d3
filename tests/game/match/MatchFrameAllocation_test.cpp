// A drawn match of four computer birds on a full-size court, once the birds are in and the ball is out:
// a second of play may build on the heap no more than it does now. Sounds start on channels the mixer
// keeps, bird countdowns and flashes reuse their timers, the aim line redraws in kept room, and charge
// specks and bursts are launched again from what the match keeps. What is left is made per event, not
// per frame: a speed boost's tween, and pictures drawn for the first time (a first tackle's flashes).
// The ceiling only comes down; it sits well above the ~20-30 measured on a quiet machine, with room for
// counts under load.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "engine/core/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "game/core/Reg.h"
#include "game/match/MatchRandom.h"
#include "game/match/PlayState.h"
#include "tests/game/match/MatchHarness.h"
#include "tests/support/AllocationCounter.h"

namespace qvtest {
namespace {

TEST(MatchFrameAllocation, ASecondOfFourComputerBirdsAllocatesNoMoreThanItsEvents) {
    MatchHarness h;
    for (auto& slot : game::Reg::playersData)
        slot.enabled = false;
    for (std::size_t i = 0; i < game::Reg::playersData.size() && i < 4; ++i) {
        auto& slot = game::Reg::playersData[i];
        const bool yellow = i % 2 == 0;
        slot.enabled = true;
        slot.controller = game::Controller::AI;
        slot.teamName = yellow ? game::Team::YELLOW : game::Team::PINK;
        slot.teamColour = yellow ? game::Reg::yellow : game::Reg::pink;
    }
    std::mt19937 rng(7);
    game::MatchRandom::set([rng]() mutable { return std::uniform_real_distribution<double>(0, 1)(rng); });
    auto match = h.enter(std::make_shared<game::PlayState>(std::string("assets/levels/level4.png"), 3));
    // The birds enter and the first ball comes out undrawn; pictures made on first use are made then.
    match->visible = false;
    feather::FeG::game->visible = false;
    h.step(600);
    match->visible = true;
    feather::FeG::game->visible = true;
    h.step(5);
    ASSERT_EQ(match->players->countLiving(), 4);
    long allocations = 0;
    {
        AllocationCounter counter;
        h.step(60);
        allocations = counter.count();
    }
    EXPECT_LE(allocations, 100);
}

} // namespace
} // namespace qvtest
