/*
 * Tests how a computer bird predicts a shot, on a real court with a match running. The aim
 * launches a simulated ball from the bird's place along its heading, follows it through the court
 * and sets flags when it meets a goal. The tests check the launch, those flags and the canvas, and
 * that a prediction leaves no trace in the match: no sound, no broken brick and no drawn dot.
 */
#include "game/match/AIAim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/math/FePoint.h"
#include "engine/tile/FeTilemap.h"
#include "game/core/Reg.h"
#include "game/match/AIPlayer.h"
#include "game/match/Ball.h"
#include "game/match/Goal.h"
#include "game/match/MatchSound.h"
#include "game/match/PlayState.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/MatchHarness.h"

namespace {

using feather::FeG;
using game::AIAim;
using game::Reg;

class AIAimMatch : public qvtest::AIMatchFixture {
protected:
    void SetUp() override { startCourtMatch(); }

    // Returns the first goal of the given colour, or null if there is none. Empty places in the
    // group are skipped.
    std::shared_ptr<game::Goal> goalOf(uint32_t colour) {
        for (int32_t i = 0; i < match->goals->length; ++i) {
            auto goal = match->goals->members->at(static_cast<std::size_t>(i));
            if (goal != nullptr && goal->goalColour == colour) return goal;
        }
        return nullptr;
    }
};

TEST_F(AIAimMatch, SidesScoreInTheOtherSidesGoals) {
    auto pinkAim = std::make_shared<AIAim>(Reg::pink, match.get());
    // The touch handler is called directly, so the flags depend only on the aim's side and the
    // goal's colour and not on a flight.
    pinkAim->simBallTouchGoal(pinkAim->simBall, goalOf(Reg::goalYellow));
    EXPECT_TRUE(pinkAim->willScore);
    EXPECT_FALSE(pinkAim->willOwnGoal);
    pinkAim->simBallTouchGoal(pinkAim->simBall, goalOf(Reg::goalPink));
    EXPECT_TRUE(pinkAim->willOwnGoal);

    auto yellowAim = std::make_shared<AIAim>(Reg::yellow, match.get());
    yellowAim->simBallTouchGoal(yellowAim->simBall, goalOf(Reg::goalPink));
    EXPECT_TRUE(yellowAim->willScore);
    EXPECT_FALSE(yellowAim->willOwnGoal);
}

TEST_F(AIAimMatch, CanvasCoversTheCourtInsideTheMargins) {
    auto aim = std::make_shared<AIAim>(Reg::yellow, match.get());
    EXPECT_EQ(aim->x, match->marginX);
    EXPECT_EQ(aim->y, match->marginY);
    // The margin is taken off twice because the canvas starts one margin in and ends one margin
    // before the far edge.
    EXPECT_EQ(aim->get_width(), FeG::width - 2 * match->marginX);
    EXPECT_EQ(aim->get_height(), FeG::height - 2 * match->marginY);
    EXPECT_EQ(aim->angleInaccuracy, 0);
    EXPECT_FALSE(aim->showDebug);
}

TEST_F(AIAimMatch, DisableClearsTheFlagsAndEnableRevivesTheBall) {
    auto aim = std::make_shared<AIAim>(Reg::yellow, match.get());
    // Both flags are set by hand first, so that disable has something to clear.
    aim->willScore = true;
    aim->willOwnGoal = true;
    aim->disable();
    EXPECT_FALSE(aim->willScore);
    EXPECT_FALSE(aim->willOwnGoal);
    EXPECT_FALSE(aim->simBall->alive);
    EXPECT_FALSE(aim->visible);
    aim->enable();
    EXPECT_TRUE(aim->simBall->alive);
    EXPECT_TRUE(aim->visible);
}

struct LaunchCase {
    const char* name;
    double inaccuracy;
    double direction; // degrees, screen convention
};

class Launch : public AIAimMatch, public ::testing::WithParamInterface<LaunchCase> {};

// At angle 0 the bird faces up, which is -90 degrees on a screen whose y grows downwards. An
// inaccuracy of 40 turns that by 20 to -70, giving a velocity of about (273.6, -751.8); -40 turns
// it the other way to -110.
TEST_P(Launch, AlongTheHeadingTurnedByHalfTheInaccuracy) {
    auto bird = bot(900, 500, true);
    bird->set_angle(0);
    bird->aiAim->angleInaccuracy = GetParam().inaccuracy;
    // A still frame: the ball is placed and launched but does not move, so its velocity is the launch.
    const double elapsed = FeG::elapsed;
    FeG::elapsed = 0;
    bird->aiAim->updateSimulation(50, 16, *bird);
    // The frame time is a static shared with the rest of the engine, so it goes back before
    // anything else runs.
    FeG::elapsed = elapsed;
    const double r = GetParam().direction * M_PI / 180;
    EXPECT_NEAR(bird->aiAim->simBall->velocity->x, 800 * std::cos(r), 1e-6);
    EXPECT_NEAR(bird->aiAim->simBall->velocity->y, 800 * std::sin(r), 1e-6);
    EXPECT_EQ(bird->aiAim->simBall->x, bird->x);
    EXPECT_EQ(bird->aiAim->simBall->y, bird->y);
}

INSTANTIATE_TEST_SUITE_P(AIAim, Launch,
                         ::testing::Values(LaunchCase{"exact", 0, -90}, LaunchCase{"spoiled", 40, -70},
                                           LaunchCase{"spoiledTheOtherWay", -40, -110}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AIAimMatch, AShotAtTheGoalIsPredictedToScore) {
    // Close to the right (pink) goal and aimed straight at it: a yellow bird scores there.
    auto goal = goalOf(Reg::goalPink);
    ASSERT_NE(goal, nullptr);
    // Placed 250 pixels left of the goal and near the middle of its height, so a level shot meets
    // it.
    auto bird = bot(goal->x - 250, goal->y + goal->get_height() * 0.5 - 20, true);
    bird->set_angle(90); // heading 0: to the right
    bird->aiAim->enable();
    bird->aiAim->updateSimulation(100, 16, *bird);
    EXPECT_TRUE(bird->aiAim->willScore);
    EXPECT_FALSE(bird->aiAim->willOwnGoal);
    // Turned round, the same shot flies away from it.
    bird->set_angle(-90);
    // The aim is not disabled in between, so this also shows that a new prediction drops the score
    // flag left by the last one.
    bird->aiAim->updateSimulation(100, 16, *bird);
    EXPECT_FALSE(bird->aiAim->willScore);
}

TEST_F(AIAimMatch, PredictionIsSilent) {
    auto bird = bot(900, 500, true);
    bird->set_angle(180); // straight down onto the floor: the ball bumps along it
    bird->aiAim->enable();
    // Drops what the start of the match played, so only sounds made by the predictions count.
    sounds.clear();
    for (int i = 0; i < 5; ++i)
        bird->aiAim->updateSimulation(100, 16, *bird);
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(sounds.empty()) << sounds.size() << " sounds, the first " << sounds.front();
    // A real ball thrown the same way does bump.
    auto real = std::make_shared<game::Ball>(bird->x, bird->y);
    real->velocity->set(0, 1500);
    // Counter-check that the recorder hears bumps at all; without it, the silence above would
    // prove nothing. Each pass moves the ball by four frames' time and then collides it with the
    // map, stopping at the first sound or after 24 passes.
    for (int i = 0; i < 24 && sounds.empty(); ++i) {
        real->update(4 * FeG::elapsed);
        FeG::collide(real, match->map);
    }
    EXPECT_FALSE(sounds.empty());
}

TEST_F(AIAimMatch, DebugDotsAreDrawnOnlyWhenAsked) {
    // This aim is made on its own and left with debugging off; the bird only supplies the position
    // and heading of the shot.
    auto aim = std::make_shared<AIAim>(Reg::yellow, match.get());
    auto bird = bot(900, 500, true);
    aim->updateSimulation(60, 16, *bird);
    // The canvas is shared with every equal transparent canvas; it stays untouched without debugging.
    auto pixels = aim->get_pixels();
    ASSERT_NE(pixels, nullptr);
    // Looks at every second pixel both ways, a quarter of the canvas, and counts those whose
    // alpha, the top byte, is not zero.
    auto opaque = [&] {
        int count = 0;
        for (int y = 0; y < pixels->height; y += 2)
            for (int x = 0; x < pixels->width; x += 2)
                if ((pixels->getPixel32(x, y) >> 24) != 0) ++count;
        return count;
    };
    EXPECT_EQ(opaque(), 0);
}

} // namespace

// Does not start a match in SetUp, so that the test can choose its own court.
class AIAimCourt : public qvtest::AIMatchFixture {};

TEST_F(AIAimCourt, PredictionBreaksNoWallsOfTheRealCourt) {
    startCourtMatch(
        "assets/levels/level2.png"); // Brick Works: a curtain of breakable bricks before each goal
    // A fatal failure inside a helper ends only that helper, so the test has to stop here itself
    // before it uses the match.
    ASSERT_FALSE(HasFatalFailure());
    // Takes a copy of the tiles and not a pointer to them, or the comparison at the end would hold
    // the map against itself.
    auto before = *match->map->getData();
    // Level 2 hangs breakable bricks from the ceiling at image columns 58 to 61: shoot straight up at them.
    auto bird = bot(45 + 15 * 60, 75 + 15 * 22, true);
    bird->set_angle(0);
    bird->aiAim->enable();
    for (int i = 0; i < 3; ++i)
        bird->aiAim->updateSimulation(100, 16, *bird);
    EXPECT_EQ(*match->map->getData(), before);
}
