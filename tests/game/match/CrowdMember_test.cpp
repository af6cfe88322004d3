#include "game/match/CrowdMember.h"

#include <gtest/gtest.h>

#include "engine/graphics/animation/FeAnimation.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "tests/support/MatchHarness.h"

namespace {

TEST(CrowdMember, StandsThenSettlesAndBobsBetweenItsTwoHeights) {
    qvtest::MatchHarness h;
    auto m = game::CrowdMember::create(100, 1080, game::Team::PINK, 0.1);
    EXPECT_DOUBLE_EQ(m->x, 100 - 159 * 0.25);
    EXPECT_DOUBLE_EQ(m->y, 880);
    EXPECT_DOUBLE_EQ(m->width, 79.5);
    EXPECT_DOUBLE_EQ(m->height, 155);
    EXPECT_EQ(m->animation->frameIndex, 0);
    feather::FeTimer::globalManager->update(0.1);
    feather::FeTween::globalManager->update(0.5);
    EXPECT_NEAR(m->y, 1080 - 116.25, 1e-9);
    feather::FeTween::globalManager->update(0.5);
    EXPECT_NEAR(m->y, 1080 - 77.5, 1e-9);
    feather::FeTween::globalManager->update(0.5);
    EXPECT_NEAR(m->y, 1080 - 116.25, 1e-9);
}

TEST(CrowdMember, ArmsGoUpAndAgainFromTheStartWhenTouchedTwice) {
    qvtest::MatchHarness h;
    auto m = game::CrowdMember::create(100, 1080, game::Team::YELLOW, 0);
    m->playArmsAnim();
    EXPECT_EQ(m->animation->frameIndex, 1);
    m->update(0.4);
    EXPECT_EQ(m->animation->frameIndex, 0);
    m->playArmsAnim();
    EXPECT_EQ(m->animation->frameIndex, 1);
}

// The spectator's start timer must neither keep it alive nor start its bobbing once it is gone; the
// address sanitizer reports any touch of the freed spectator.
TEST(CrowdMember, ATimerThatOutlivesItsSpectatorDoesNothing) {
    qvtest::MatchHarness h;
    std::weak_ptr<game::CrowdMember> gone;
    {
        auto m = game::CrowdMember::create(100, 1080, game::Team::YELLOW, 0.2);
        gone = m;
        m->destroy();
    }
    EXPECT_TRUE(gone.expired());
    feather::FeTimer::globalManager->update(0.3);
    feather::FeTween::globalManager->update(0.3);
    EXPECT_TRUE(gone.expired());
}

// A spectator destroyed while still held (the crowd group keeps its members) never starts bobbing.
TEST(CrowdMember, ADestroyedSpectatorDoesNotStartMoving) {
    qvtest::MatchHarness h;
    auto m = game::CrowdMember::create(100, 1080, game::Team::PINK, 0.1);
    const double y = m->y;
    const std::size_t before = qvtest::EngineHarness::runningTweens().size();
    m->destroy();
    feather::FeTimer::globalManager->update(0.2);
    EXPECT_EQ(qvtest::EngineHarness::runningTweens().size(), before);
    feather::FeTween::globalManager->update(0.5);
    EXPECT_DOUBLE_EQ(m->y, y);
}

} // namespace
