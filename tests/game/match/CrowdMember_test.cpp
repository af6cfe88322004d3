#include "game/match/CrowdMember.h"

#include <gtest/gtest.h>

#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/animation/FeAnimation.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "game/match/Ball.h"
#include "game/match/Goal.h"
#include "game/match/MemberAt.h"
#include "platform/display/Sprite.h"
#include "tests/support/MatchHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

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

// The crowd as the winners see it: five goals on the first court, in a window of each size (the game drawn
// at two thirds of its size in the smaller); each of the nineteen shows its body in the winners' colour
// where it stands along the bottom edge, from the frame after the goal on.
struct CrowdOnScreen {
    const char* name;
    int width, height;
};

class CrowdOnScreenTest : public ::testing::TestWithParam<CrowdOnScreen> {};

TEST_P(CrowdOnScreenTest, NineteenSpectatorsStandAlongTheBottomEdgeInTheWinnersColour) {
    const CrowdOnScreen& c = GetParam();
    qvtest::MatchHarness h({true, c.width, c.height, 1, true});
    qvtest::MatchHarness::slots({});
    h.script({}, 0.5);
    auto state = h.enter(std::make_shared<game::PlayState>(std::string("assets/levels/level1.png"), 0));
    h.step(1);
    ASSERT_TRUE(state->ballSpawn);
    // Match point: the spectators are made ahead, as in play.
    state->score1 = 4;
    h.step(30);
    // The goal shakes the view, the spectators with it, for a few frames.
    const auto& view = *feather::FeG::camera->flashSprite;
    const double restingX = view.x, restingY = view.y;
    std::shared_ptr<game::Goal> pink;
    for (int i = 0; i < state->goals->length; ++i)
        if (auto g = game::memberAt(*state->goals, i); g && g->goalColour == game::Reg::goalPink) pink = g;
    ASSERT_TRUE(pink);
    auto ball = game::memberAt(*state->balls, 0);
    ASSERT_TRUE(ball);
    ball->revive();
    ball->velocity->set(0, 0);
    ball->setPosition(pink->x + pink->width * 0.5 - 5, pink->y + pink->height * 0.5 - 5);
    h.step(1);
    ASSERT_EQ(state->score1, 5);
    ASSERT_EQ(state->crowd->length, 19);
    const double toScreen = c.width / 1920.0;
    for (int wait : {0, 30, 60}) {
        h.step(wait);
        const auto shown = h.frame();
        ASSERT_NE(shown, nullptr);
        // The view moves in the window's pixels.
        const double dx = (view.x - restingX) / toScreen, dy = (view.y - restingY) / toScreen;
        const double left = std::max(0.0, dx), right = std::min(1920.0, 1920.0 + dx);
        for (int i = 0; i < 19; ++i) {
            const auto member = game::memberAt(*state->crowd, i);
            const double x0 = member->x + dx, y0 = member->y + dy;
            ASSERT_TRUE(member && member->graphic && member->graphic->bitmap);
            // The body's colour: the one most of the spectator's opaque pixels have.
            const auto& sheet = *member->graphic->bitmap;
            std::map<uint32_t, int> opaque;
            for (int y = 0; y < sheet.height; ++y)
                for (int x = 0; x < sheet.width; ++x)
                    if (sheet.getPixel32(x, y) >> 24 == 0xFF) ++opaque[sheet.getPixel32(x, y)];
            ASSERT_FALSE(opaque.empty());
            const auto [body, inSheet] = *std::max_element(
                opaque.begin(), opaque.end(), [](auto& a, auto& b) { return a.second < b.second; });
            // Those of one of its two frames, as many as its scale and the window's leave of them, of
            // which the bottom edge hides at most a quarter, and the side edges what they cut of the first
            // and last.
            const double across = (std::min(right, x0 + member->width) - std::max(left, x0)) / member->width;
            const double expected = inSheet / 2.0 * std::pow(member->scale->x * toScreen, 2) * 0.75 * across;
            int seen = 0;
            const int bottom = std::min(c.height, static_cast<int>((y0 + member->height) * toScreen));
            for (int y = std::max(0, static_cast<int>(y0 * toScreen)); y < bottom; ++y)
                for (int x = std::max(0, static_cast<int>(x0 * toScreen));
                     x < std::min<double>(c.width, (x0 + member->width) * toScreen); ++x) {
                    const uint32_t pixel = shown->getPixel32(x, y);
                    bool near = true;
                    for (int shift : {16, 8, 0})
                        near = near &&
                               std::abs(int((pixel >> shift) & 0xFF) - int((body >> shift) & 0xFF)) <= 12;
                    seen += near;
                }
            EXPECT_GT(seen, expected * 0.25) << "spectator " << i << ", " << wait << " frames on";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, CrowdOnScreenTest,
                         ::testing::Values(CrowdOnScreen{"Window1920x1080", 1920, 1080},
                                           CrowdOnScreen{"Window1280x720", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
