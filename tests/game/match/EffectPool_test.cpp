// The match's short effects come from pools: once a burst of each kind has been made, flown and swept
// away, launching it again and letting it fly builds nothing on the heap.
#include "game/match/EffectPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/math/FePoint.h"
#include "game/match/MemberAt.h"
#include "game/match/PlayState.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/AssetLoads.h"
#include "tests/support/MatchHarness.h"

namespace {

// A match on a bare walled court, with no birds.
class EffectPoolCourt : public game::PlayState {
public:
    EffectPoolCourt() : PlayState(std::nullopt, 0) {}
    void loadLevel() override {
        levelDataOnLoad(std::make_shared<platform::BitmapData>(40, 20, true, game::Reg::solidBlack));
    }
};

TEST(EffectPool, BurstsLaunchedAgainFlyWithoutAllocating) {
    qvtest::MatchHarness h;
    qvtest::MatchHarness::slots({});
    auto state = h.enter(std::make_shared<EffectPoolCourt>());
    auto burst = [&state] {
        state->add(state->starEffects.launch(300, 200, game::Reg::pink));
        state->add(state->wallEffects.launch(500, 300, game::Reg::yellow, 90));
    };
    // The court settles (its ball comes out) while the bursts are made, flown, spent and swept; then once
    // more, so every list has reached its size.
    h.step(240);
    // The ball's bounces start sounds, which are not the subject here.
    state->balls->kill();
    for (int i = 0; i < 2; ++i) {
        burst();
        h.step(60);
    }
    // The sounds the court asked for have come: their arrival is not a steady frame.
    ASSERT_TRUE(qvtest::settleAssetLoads());
    // The sound device plays in real time on its own thread, so on a loaded machine a warm-up sound can
    // end inside a counted second and its ending be handled there; a burst that allocates does so every
    // time, so one clean second of three is what counts.
    long allocations = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        qvtest::AllocationCounter counter;
        burst();
        h.step(60);
        allocations = counter.count();
        if (allocations == 0) break;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(state->starEffects.size(), 1u);
    EXPECT_EQ(state->wallEffects.size(), 1u);
}

TEST(EffectPool, ASpentBurstIsLaunchedAgainInItsNewPlace) {
    qvtest::MatchHarness h;
    qvtest::MatchHarness::slots({});
    auto state = h.enter(std::make_shared<EffectPoolCourt>());
    // Held by the pool and the screen only, as the match holds its effects.
    const game::StarEffect* first = nullptr;
    {
        const auto& made = state->starEffects.launch(100, 200, game::Reg::pink);
        first = made.get();
        state->add(made);
    }
    h.step(60);
    auto again = state->starEffects.launch(300, 100, game::Reg::pink);
    EXPECT_EQ(again.get(), first);
    state->add(again);
    auto ray = game::memberAt(*again, 0);
    EXPECT_TRUE(again->exists);
    EXPECT_DOUBLE_EQ(ray->x, 340);
    EXPECT_DOUBLE_EQ(ray->alpha, 1);
    EXPECT_DOUBLE_EQ(ray->scale->y, 1);
    h.step(35);
    EXPECT_NEAR(ray->x, 390, 1e-9);
    EXPECT_DOUBLE_EQ(ray->alpha, 0);
    EXPECT_DOUBLE_EQ(ray->scale->y, 0);
    // Another colour is another effect; one still on screen is never lent twice.
    EXPECT_NE(state->starEffects.launch(0, 0, game::Reg::yellow).get(), first);
    EXPECT_NE(state->starEffects.launch(0, 0, game::Reg::pink).get(), first);
}

// Two birds of one team may have four star bursts and six wall hits of their colour on screen at once;
// their entry makes them, spent and off screen, so that play launches them without building any.
TEST(EffectPool, ABirdsEntryMakesTheBurstsItsTeamCanHaveAtOnce) {
    qvtest::MatchHarness h;
    qvtest::MatchHarness::slots({{"yellow", "keyboard"}, {"yellow", "keyboard"}});
    auto state = h.enter(std::make_shared<EffectPoolCourt>());
    h.step(240);
    ASSERT_EQ(state->teamYellow->length, 2);
    const std::size_t stars = state->starEffects.size(), walls = state->wallEffects.size();
    EXPECT_GE(state->starEffects.countOf(game::Reg::yellow), 4u);
    EXPECT_GE(state->wallEffects.countOf(game::Reg::yellow), 6u);
    EXPECT_GE(state->starEffects.countOf(game::Reg::goalPink), 1u);
    EXPECT_GE(state->starEffects.countOf(game::Reg::goalYellow), 1u);
    // None of them is on screen or flying before it is launched.
    const int32_t onScreen = state->countLiving();
    std::vector<std::shared_ptr<game::StarEffect>> launched;
    for (int i = 0; i < 4; ++i) {
        launched.push_back(state->starEffects.launch(100.0 * i, 200, game::Reg::yellow));
        state->add(launched.back());
    }
    for (int i = 0; i < 6; ++i)
        state->add(state->wallEffects.launch(100.0 * i, 300, game::Reg::yellow, 90));
    state->add(state->starEffects.launch(300, 100, game::Reg::goalYellow));
    EXPECT_EQ(state->starEffects.size(), stars);
    EXPECT_EQ(state->wallEffects.size(), walls);
    EXPECT_EQ(state->countLiving(), onScreen + 11);
    // Launched, a prepared burst flies as a new one would: its first ray leaves 40 pixels right of it.
    auto ray = game::memberAt(*launched.front(), 0);
    EXPECT_TRUE(launched.front()->exists);
    EXPECT_DOUBLE_EQ(ray->x, 40);
    EXPECT_DOUBLE_EQ(ray->alpha, 1);
    h.step(35);
    EXPECT_NEAR(ray->alpha, 0, 1e-9);
}

// The spare path points a computer bird's entry makes are kept in the pool that every match shares, so a
// later match finds them there and makes only what is missing: playing match after match does not grow it.
TEST(EffectPool, AComputerBirdsSparePathPointsAreMadeOnceForMatchAfterMatch) {
    auto& pool = feather::FePoint::get_pool();
    int64_t cells = 0;
    int32_t afterFirst = 0;
    {
        qvtest::MatchHarness h;
        qvtest::MatchHarness::slots({{"yellow", "ai"}});
        auto state = h.enter(std::make_shared<EffectPoolCourt>());
        h.step(240);
        ASSERT_EQ(state->teamYellow->length, 1);
        ASSERT_NE(state->aiMap, nullptr);
        cells = static_cast<int64_t>(state->aiMap->widthInTiles) * state->aiMap->heightInTiles;
        afterFirst = pool.get_length();
        EXPECT_GT(afterFirst, cells / 2); // the spare points, less what its paths and bursts took
    }
    for (int match = 0; match < 2; ++match) {
        qvtest::MatchHarness h;
        qvtest::MatchHarness::slots({{"yellow", "ai"}});
        auto state = h.enter(std::make_shared<EffectPoolCourt>());
        h.step(240);
        ASSERT_EQ(state->teamYellow->length, 1);
        EXPECT_LT(pool.get_length(), afterFirst + cells / 2) << "after match " << match + 2;
    }
}

} // namespace
