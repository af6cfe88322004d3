/*
 * Checks the two ray bursts of a match, the ten-ray star and the two-ray wall hit: where their
 * rays start, how tweens move and fade them, and when a burst ends. Two clocks are at work. The
 * burst counts its own updates and dies on the fortieth, while the rays' tweens advance with time
 * through the global tween manager. The tests drive these clocks separately, or run a whole match
 * with frames of zero length to pull them apart.
 */
#include "game/match/StarEffect.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "game/match/MemberAt.h"
#include "game/match/PlayState.h"
#include "game/match/WallEffect.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/MatchHarness.h"

namespace {

// A match on a bare walled court.
class RayBurstCourt : public game::PlayState {
public:
    RayBurstCourt() : PlayState(std::nullopt, 0) {}
    // Hands over a blank 40 by 20 bitmap at once, so the state gets its level within the call.
    void loadLevel() override {
        levelDataOnLoad(std::make_shared<platform::BitmapData>(40, 20, true, game::Reg::solidBlack));
    }
};

// A burst ends on its 40th update and the match destroys it in that frame; its rays' tweens count
// time, so frames of no length leave them running after the rays are gone. They must end with them.
TEST(RayBurstLifetime, SpentBurstSurvivesFramesOfNoLength) {
    qvtest::MatchHarness h;
    qvtest::MatchHarness::slots({});
    auto state = h.enter(std::make_shared<RayBurstCourt>());
    // The state may have tweens of its own, so the rays' tweens are found as the difference
    // between two snapshots. The shared pointers also keep the tweens alive, so a later tween
    // cannot reuse an address and be mistaken for one of these.
    const std::vector<std::shared_ptr<feather::FeTween>> before = qvtest::EngineHarness::runningTweens();
    auto wall = std::make_shared<game::WallEffect>(500, 300, 0xFF00FF00u, 90);
    std::vector<std::shared_ptr<feather::FeTween>> rayTweens;
    for (const auto& tween : qvtest::EngineHarness::runningTweens())
        if (std::find(before.begin(), before.end(), tween) == before.end()) rayTweens.push_back(tween);
    // Two rays with two tweens each. Without this check an empty list would let the final loop
    // pass without testing anything.
    ASSERT_EQ(rayTweens.size(), 4u);
    // Held here so that the ray can still be read after the burst has left the state.
    auto ray = game::memberAt(*wall, 0);
    state->add(wall);
    // Sixty frames reach past the fortieth update, so the burst is gone for the last ones, while
    // zero elapsed time keeps the tweens from finishing by themselves.
    h.step(60, 0);
    EXPECT_EQ(std::find(state->members->begin(), state->members->end(), wall), state->members->end());
    EXPECT_FALSE(ray->exists);
    const std::vector<std::shared_ptr<feather::FeTween>> after = qvtest::EngineHarness::runningTweens();
    for (const auto& tween : rayTweens)
        EXPECT_EQ(std::find(after.begin(), after.end(), tween), after.end());
}

// Rays start 40 pixels from the centre, so the first is at x 140, and they are spaced 36 degrees
// apart. The extra 90 degrees turns the long side of a 5 by 20 ray along its path.
TEST(StarEffect, TenRaysFlyOutFiftyPixelsFadingAndShrinking) {
    qvtest::MatchHarness h;
    game::StarEffect star(100, 200, 0xFFFF0000u);
    ASSERT_EQ(star.length, 10);
    auto first = game::memberAt(star, 0);
    EXPECT_DOUBLE_EQ(first->x, 140);
    EXPECT_NEAR(first->y, 200, 1e-9);
    EXPECT_DOUBLE_EQ(first->angle, 90);
    EXPECT_DOUBLE_EQ(game::memberAt(star, 1)->angle, 36 + 90);
    EXPECT_DOUBLE_EQ(first->width, 5);
    EXPECT_DOUBLE_EQ(first->height, 20);
    // Only the tweens are advanced. Half a second brings them to their end: x goes from 140 to
    // 190, and alpha and vertical scale reach zero.
    feather::FeTween::globalManager->update(0.5);
    EXPECT_NEAR(first->x, 190, 1e-9);
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(game::memberAt(star, i)->alpha, 0);
        EXPECT_DOUBLE_EQ(game::memberAt(star, i)->scale->y, 0);
    }
}

// The boundary is tested from both sides: alive after 39 updates, dead after 40. The kill reaches
// the rays as well.
TEST(StarEffect, KillsItselfOnItsFortiethUpdate) {
    qvtest::MatchHarness h;
    game::StarEffect star(0, 0, 0xFFFFFFFFu);
    for (int i = 0; i < 39; ++i)
        star.update(1.0 / 60);
    EXPECT_TRUE(star.exists);
    star.update(1.0 / 60);
    EXPECT_FALSE(star.exists);
    EXPECT_FALSE(game::memberAt(star, 0)->exists);
}

// The offsets are measured from the burst's centre at (500, 300). An angle of 90 puts the rays at
// (500, 340) and (500, 260); an angle of 0 puts them at (540, 300) and (460, 300).
struct WallCase {
    const char* name;
    double angle;
    double dx0, dy0, dx1, dy1;
};

class WallEffectRays : public ::testing::TestWithParam<WallCase> {};

TEST_P(WallEffectRays, TwoOppositeRaysAlongTheSurface) {
    qvtest::MatchHarness h;
    const auto& c = GetParam();
    game::WallEffect wall(500, 300, 0xFF00FF00u, c.angle);
    ASSERT_EQ(wall.length, 2);
    EXPECT_NEAR(game::memberAt(wall, 0)->x, 500 + c.dx0, 1e-9);
    EXPECT_NEAR(game::memberAt(wall, 0)->y, 300 + c.dy0, 1e-9);
    EXPECT_NEAR(game::memberAt(wall, 1)->x, 500 + c.dx1, 1e-9);
    EXPECT_NEAR(game::memberAt(wall, 1)->y, 300 + c.dy1, 1e-9);
    EXPECT_DOUBLE_EQ(game::memberAt(wall, 0)->width, 10);
    EXPECT_DOUBLE_EQ(game::memberAt(wall, 0)->height, 30);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, WallEffectRays,
                         ::testing::Values(WallCase{"wall", 90, 0, 40, 0, -40},
                                           WallCase{"floor", 0, 40, 0, -40, 0}),
                         [](const ::testing::TestParamInfo<WallCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
