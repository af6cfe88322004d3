// A drawn match of four computer birds on a full-size court, once the birds are in, the ball is out and
// a bird has dashed: a second of play builds nothing on the heap. Sounds start on channels the mixer
// keeps, bird countdowns and flashes reuse their timers, a boost runs again the bird's earlier speed
// tween, a flash finds its silhouette's sheet made with the sprite, the camera's batches start with room
// for their sprites, the aim line redraws in kept room, charge specks and bursts are launched again from
// what the match keeps, blinks reuse their records' timers, a picture's sheet is made with the picture
// rather than on its first draw, and a tile's function runs without being copied.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "game/core/Reg.h"
#include "game/match/MatchRandom.h"
#include "game/match/MemberAt.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"
#include "game/match/Tackle.h"
#include "platform/Assets.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MatchHarness.h"

namespace qvtest {
namespace {

TEST(MatchFrameAllocation, ASecondOfFourComputerBirdsAfterTheirFirstDashAllocatesNothing) {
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
    // Drawn play until a bird has dashed (a boost of speed): what the first of each event makes is made.
    int dashes = 0;
    for (int frame = 0; frame < 600 && dashes == 0; ++frame) {
        h.step(1);
        for (int i = 0; i < match->players->length; ++i)
            if (auto bird = game::memberAt(*match->players, i); bird && bird->tackle)
                dashes += bird->tackle->numTackles;
    }
    ASSERT_GT(dashes, 0);
    h.step(5);
    ASSERT_EQ(match->players->countLiving(), 4);
    long allocations = 0;
    {
        AllocationCounter counter;
        h.step(60);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

// A sound is read and decoded the first time it plays: every sound that play starts is read as the match
// starts, so the first of each in play finds it ready. Run alone, before any other match has played them.
TEST(MatchFrameAllocation, EverySoundPlayStartsIsReadAsTheMatchStarts) {
    MatchHarness h;
    h.enter(std::make_shared<game::PlayState>(std::string("assets/levels/level4.png"), 3));
    const std::vector<std::string> ids = {"crowdCheer", "pop",    "pass",   "chargeShot", "hat1",
                                          "boost",      "shout1", "shout2", "buzzer1",    "buzzer2"};
    for (const std::string& id : ids) {
        const bool music = !platform::Assets::exists(id, platform::AssetType::SOUND);
        ASSERT_TRUE(!music || platform::Assets::exists(id, platform::AssetType::MUSIC)) << id;
        long allocations = 0;
        {
            AllocationCounter counter;
            const bool found =
                (music ? platform::Assets::getMusic(id) : platform::Assets::getSound(id)) != nullptr;
            allocations = counter.count();
            EXPECT_TRUE(found) << id;
        }
        EXPECT_EQ(allocations, 0) << id;
    }
}

} // namespace
} // namespace qvtest
