// A drawn match of four computer birds on a full-size court, once the birds are in, the ball is out and
// a bird has dashed: a second of play builds nothing on the heap. Sounds start on channels the mixer
// keeps, bird countdowns and flashes reuse their timers, a boost runs again the bird's earlier speed
// tween, a flash finds its silhouette's sheet made with the sprite, the camera's batches start with room
// for their sprites, the aim line redraws in kept room, charge specks and bursts are launched again from
// what the match keeps, blinks reuse their records' timers, a picture's sheet is made with the picture
// rather than on its first draw, as is the texture a flash's silhouette, a charge's speck or a burst's
// rays are drawn from, and a tile's function runs without being copied. Every allocation of the frame's
// thread counts, SDL's included, but those SDL makes inside its own drawing. Goals once each side
// has scored build nothing either: a score's text is laid out, formatted and drawn again in the room its
// field and picture keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeObject.h"
#include "engine/sound/FeSound.h"
#include "game/core/Reg.h"
#include "game/match/Ball.h"
#include "game/match/Goal.h"
#include "game/match/MatchRandom.h"
#include "game/match/MatchSound.h"
#include "game/match/MemberAt.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"
#include "game/match/Tackle.h"
#include "platform/files/Assets.h"
#include "platform/sound/AudioMixer.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/MatchHarness.h"

namespace qvtest {
namespace {

// Four computer birds on a full-size court, drawn, once the birds are in, the ball is out and a bird
// has dashed: what the first of each event makes is made.
std::shared_ptr<game::PlayState> fourComputerBirdsAfterTheFirstDash(MatchHarness& h) {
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
    // The sounds the match asked for as it started have come: their arrival is not a steady frame.
    EXPECT_TRUE(settleAssetLoads());
    match->visible = true;
    feather::FeG::game->visible = true;
    // Drawn play until a bird has dashed (a boost of speed).
    int dashes = 0;
    for (int frame = 0; frame < 600 && dashes == 0; ++frame) {
        h.step(1);
        for (int i = 0; i < match->players->length; ++i)
            if (auto bird = game::memberAt(*match->players, i); bird && bird->tackle)
                dashes += bird->tackle->numTackles;
    }
    EXPECT_GT(dashes, 0);
    h.step(5);
    return match;
}

TEST(MatchFrameAllocation, ASecondOfFourComputerBirdsAfterTheirFirstDashAllocatesNothing) {
    MatchHarness h;
    auto match = fourComputerBirdsAfterTheFirstDash(h);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(match->players->countLiving(), 4);
    long allocations = 0;
    {
        AllocationCounter counter;
        h.step(60);
        // Every allocation of the frame's thread, the C allocator's and SDL's included, but those SDL
        // makes inside its own drawing, which no caller can avoid (as match_allocations_per_frame counts).
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

// Plays on until the ball is in play, puts it (or the bird carrying it) on the goal of the given colour
// and plays the frame that scores it. False when no goal came within the given frames.
bool scoreInto(MatchHarness& h, game::PlayState& match, std::uint32_t goalColour, int frames) {
    std::shared_ptr<game::Goal> goal;
    for (int i = 0; i < match.goals->length && !goal; ++i)
        if (auto g = game::memberAt(*match.goals, i); g && g->goalColour == goalColour) goal = g;
    if (!goal) return false;
    auto putOnTheGoal = [&goal](feather::FeObject& o) {
        o.x = goal->x + (goal->width - o.width) / 2;
        o.y = goal->y + (goal->height - o.height) / 2;
        o.velocity->set(0, 0);
    };
    const int before = match.score1 + match.score2;
    for (int frame = 0; frame < frames; ++frame) {
        auto ball = game::memberAt(*match.balls, 0);
        if (ball && ball->exists && ball->alive) {
            if (auto carrier = ball->owner.lock())
                putOnTheGoal(*carrier);
            else
                putOnTheGoal(*ball);
        }
        h.step(1);
        if (match.score1 + match.score2 > before) return true;
    }
    return false;
}

// A goal changes a score's text, bursts a star, shakes the camera, cheers and flashes the goal, then
// the ball comes out again: once each side has scored, goals of either side build nothing, the score
// texts among them, which lay themselves out and draw again in the room they keep.
TEST(MatchFrameAllocation, GoalsOfEitherSideOnceEachHasScoredAllocateNothing) {
    MatchHarness h;
    auto match = fourComputerBirdsAfterTheFirstDash(h);
    ASSERT_FALSE(HasFailure());
    // Kept from being won, whatever the birds scored on their own.
    match->scoreToWin = 100;
    // The longest a ball takes to come out again after a goal is five seconds.
    constexpr int kFramesToAGoal = 400;
    ASSERT_TRUE(scoreInto(h, *match, game::Reg::goalPink, kFramesToAGoal));
    ASSERT_TRUE(scoreInto(h, *match, game::Reg::goalYellow, kFramesToAGoal));
    // The harness's own record of the sounds played is a list that grows.
    game::MatchSound::onPlay = nullptr;
    const int scoresBefore = match->score1 + match->score2;
    long allocations = 0;
    bool scored = false;
    {
        AllocationCounter counter;
        scored = scoreInto(h, *match, game::Reg::goalPink, kFramesToAGoal) &&
                 scoreInto(h, *match, game::Reg::goalYellow, kFramesToAGoal);
        // The goal's burst and flash play out, and the score texts are drawn.
        h.step(30);
        // Every allocation of the frame's thread but those inside SDL's own drawing, as above.
        allocations = counter.count();
    }
    ASSERT_TRUE(scored);
    EXPECT_EQ(match->score1 + match->score2, scoresBefore + 2);
    EXPECT_EQ(allocations, 0);
}

// A sound is read and decoded when it is first asked for, on the asset library's worker: every sound that
// play starts is asked for as the match starts, so the first of each in play finds it ready. Run alone,
// before any other match has played them.
TEST(MatchFrameAllocation, EverySoundPlayStartsIsReadAsTheMatchStarts) {
    MatchHarness h;
    h.enter(std::make_shared<game::PlayState>(std::string("assets/levels/level4.png"), 3));
    ASSERT_TRUE(settleAssetLoads());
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

// The match's start makes ahead a sound and a mixer channel for each channel the mixer has, beside the
// sound front end's list: in play that many sounds starting at once, more than ever overlapped before,
// build nothing.
TEST(MatchFrameAllocation, AsManySoundsAsTheMixerHasChannelsStartAtOnceWithoutBuilding) {
    MatchHarness h;
    h.enter(std::make_shared<game::PlayState>(std::string("assets/levels/level4.png"), 3));
    ASSERT_TRUE(settleAssetLoads());
    // The harness's own record of the sounds played is a list that grows.
    game::MatchSound::onPlay = nullptr;
    // The match's own sounds (its crowd among them) hold channels already.
    const int free = platform::AudioMixer::MAX_CHANNELS - platform::AudioMixer::instance().playingCount();
    ASSERT_GT(free, platform::AudioMixer::MAX_CHANNELS / 2);
    std::vector<std::shared_ptr<feather::FeSound>> played(static_cast<std::size_t>(free));
    long allocations = 0;
    {
        AllocationCounter counter;
        for (auto& sound : played)
            sound = game::MatchSound::play("pop");
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    for (const auto& sound : played)
        ASSERT_TRUE(sound && sound->get_playing());
    EXPECT_EQ(platform::AudioMixer::instance().playingCount(), platform::AudioMixer::MAX_CHANNELS);
}

} // namespace
} // namespace qvtest
