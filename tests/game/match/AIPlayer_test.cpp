/*
 * Tests the computer bird at three scales: pure functions of a number or two, single methods of a
 * bird placed in a started match, and runs of many frames. The match fixtures supply the match,
 * the ball, bot() and a random source whose queue scripts the coming draws, so a test fills the
 * queue just before the call that rolls. Single-method tests set the state, waypoint and counters
 * by hand and then call one method. The long runs leave everything to tick() and watch for a
 * decision state that lasts too long or a coordinate that stops being finite.
 */
#include "game/match/AIPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/math/FePoint.h"
#include "engine/tile/DiagonalMoves.h"
#include "engine/tile/FeTilemap.h"
#include "engine/tweens/FeFieldRegistry.h"
#include "game/core/Reg.h"
#include "game/match/AIAim.h"
#include "game/match/Ball.h"
#include "game/match/Goal.h"
#include "game/match/MatchLog.h"
#include "game/match/Pass.h"
#include "game/match/PlayState.h"
#include "game/match/Tackle.h"
#include "platform/drawing/BitmapData.h"
#include "tests/support/MatchHarness.h"

namespace {

using feather::FeG;
using feather::FePoint;
using game::AIPlayer;
using game::Reg;

// ---- the shortest turn ----

struct AngleCase {
    const char* name;
    double a1, a2, expected;
};

class ShortestAngle : public ::testing::TestWithParam<AngleCase> {};

// The turn is a1 minus a2, brought back into -180 to 180: 170 - (-170) = 340 becomes -20, and -100
// - 100 = -200 becomes 160. Both ends of the range occur: an exact half turn keeps the sign of the
// difference, so swapping 180 and 0 turns 180 into -180.
TEST_P(ShortestAngle, TurnsTheShortWayRound) {
    EXPECT_NEAR(AIPlayer::shortestAngle(GetParam().a1, GetParam().a2), GetParam().expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(AIPlayer, ShortestAngle,
                         ::testing::Values(AngleCase{"acrossTheBack", 170, -170, -20},
                                           AngleCase{"acrossZero", 10, 350, 20},
                                           AngleCase{"wideTurn", -100, 100, 160},
                                           AngleCase{"same", 45, 45, 0}, AngleCase{"halfTurn", 180, 0, 180},
                                           AngleCase{"negativeHalfTurn", 0, 180, -180}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the shot counter ----

struct CounterCase {
    const char* name;
    double distance;
    int32_t frames;
};

class ShotCounter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(ShotCounter, HoldsLongerForFartherAims) {
    EXPECT_EQ(AIPlayer::shotCounterFor(GetParam().distance), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(AIPlayer, ShotCounter,
                         ::testing::Values(CounterCase{"onTheSpot", 0, 6},
                                           CounterCase{"fiveHundred", 500, 36},
                                           CounterCase{"thousand", 1000, 66},
                                           CounterCase{"acrossTheCourt", 1830, 115},
                                           CounterCase{"endless", INFINITY, INT32_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AIPlayerDescription, DefaultIsAFullBirdWithTopSkills) {
    const game::BirdStats d = game::DEFAULT_BIRD;
    EXPECT_GT(d.flySpeed, 0);
    EXPECT_GT(d.thrustPower, 0);
    EXPECT_GT(d.maxTackleSpeed, 0);
    // The turn limits are optional members, so only their presence is asked for here.
    EXPECT_TRUE(d.maxTurnSpeedWhileFlapping.has_value());
    EXPECT_TRUE(d.maxTurnSpeed.has_value());
    EXPECT_EQ(d.special, game::Special::BOOST);
    EXPECT_EQ(d.accuracy, 1);
    EXPECT_EQ(d.chanceToShoot, 0.8);
    EXPECT_EQ(d.aggression, 10);
}

// ---- birds in a match ----

class AIPlayerMatch : public qvtest::AIMatchFixture {
protected:
    // The match has to be running before a test calls bot(). The third argument of bot() picks the
    // side: birds given the same value are teammates.
    void SetUp() override { startCourtMatch(); }

    // Level 1's open middle, well away from every wall.
    static constexpr double kMidX = 900, kMidY = 500;
};

TEST_F(AIPlayerMatch, ABirdWithoutDataPlaysWithTheDefaultDescription) {
    auto bird = bot(kMidX, kMidY, true);
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->accuracy, 1);
    EXPECT_EQ(bird->chanceToShoot, 0.8);
    EXPECT_EQ(bird->aggression, 10);
    EXPECT_EQ(bird->flySpeed, 650);
    EXPECT_EQ(bird->special, game::Special::BOOST);
    EXPECT_EQ(bird->state, game::AIState::IDLE);
    // A new bird starts with the middle of the game area as its waypoint, the same point
    // getWaypoint gives for a missing target.
    EXPECT_EQ(bird->waypoint->x, FeG::width * 0.5);
    EXPECT_EQ(bird->waypoint->y, FeG::height * 0.5);
    EXPECT_FALSE(bird->controller.has_value());
}

TEST_F(AIPlayerMatch, MissingSkillValuesReadAsZero) {
    // The default bird's description without the three skill values.
    const nlohmann::ordered_json data = {
        {"carrySpeed", 400},    {"flySpeed", 650},        {"thrustPower", 6000},
        {"angularSpeed", 4750}, {"maxTackleSpeed", 1750}, {"attack", 5},
        {"defense", 5},         {"special", "boost"},     {"maxTurnSpeedWhileFlapping", 250},
        {"maxTurnSpeed", 800}};
    auto bird = bot(kMidX, kMidY, false, game::BirdStats::fromJson(data));
    EXPECT_EQ(bird->accuracy, 0);
    EXPECT_EQ(bird->chanceToShoot, 0);
    EXPECT_EQ(bird->aggression, 0);
    // Without aggression a guarding bird never tackles, whatever the draw.
    random.queue = {1e-9};
    // A draw equal to the chance counts as a success (see the 0.1 draw in the tackle test below),
    // so the scripted draw has to lie just above zero to show that a chance of zero fails.
    EXPECT_FALSE(bird->chanceToTackle(bird->aggression));
}

TEST_F(AIPlayerMatch, FieldsAreReachedByName) {
    auto bird = bot(kMidX, kMidY, true);
    feather::FeFieldRegistry::Target target(bird);
    ASSERT_TRUE(target.field("accuracy").has_value());
    // The target writes to the live object: the new value is read back from the bird's own member,
    // not from the registry.
    target.field("accuracy")->set(0.25);
    EXPECT_EQ(bird->accuracy, 0.25);
    // The bird's own names still answer, so the boost's tween of the speed limit reaches it.
    ASSERT_TRUE(target.field("maxSpeed").has_value());
    EXPECT_EQ(target.field("maxSpeed")->get(), bird->maxSpeed);
    feather::FeFieldRegistry::Target aim(bird->aiAim);
    ASSERT_TRUE(aim.field("showDebug").has_value());
    // Fields are set as numbers even where the member is a flag; 1 arrives as true.
    aim.field("showDebug")->set(1);
    EXPECT_TRUE(bird->aiAim->showDebug);
}

// The decision table, one row per case: the state before, the situation, and the state after one
// decision.
struct DecisionCase {
    const char* name;
    const char* before;
    bool carrying;
    const char* ballOwner; // "none", "ally", "enemy"
    bool passCharging;
    bool tackleCharging;
    // Handed out in order during the decision. Rows whose outcome does not hang on a roll leave it
    // empty.
    std::vector<double> draws;
    const char* after;
};

class DecisionTable : public AIPlayerMatch, public ::testing::WithParamInterface<DecisionCase> {};

// Builds the row's situation around three birds, the one under test with a teammate on its left
// and an opponent on its right, and then makes exactly one decision. A path that needs two
// decisions, such as from MOVE_TO_BALL through IDLE to MOVE_TO_GOAL once the ball is caught, is
// therefore split over two rows.
TEST_P(DecisionTable, OneDecision) {
    const DecisionCase& c = GetParam();
    auto bird = bot(kMidX, kMidY, true);
    auto ally = bot(kMidX - 300, kMidY, true);
    auto enemy = bot(kMidX + 400, kMidY, false);
    ball->revive();
    ball->setPosition(kMidX + 100, kMidY + 100);
    if (std::string(c.ballOwner) == "ally") {
        // A held ball is recorded twice, as the ball's owner and as the holder's carrying. Both
        // are set together, or the bird would decide on a situation that contradicts itself.
        ball->owner = ally;
        ally->carrying = ball;
    } else if (std::string(c.ballOwner) == "enemy") {
        ball->owner = enemy;
        enemy->carrying = ball;
    }
    // Comes after the owner cases, so the bird under test has the last claim on the ball. Carrying
    // rows give "none" as the owner, which keeps another bird from holding the same ball as well.
    if (c.carrying) {
        bird->carrying = ball;
        ball->owner = bird;
    }
    bird->pass->charging = c.passCharging;
    bird->tackle->charging = c.tackleCharging;
    // value() throws on a state name that cannot be read, so a misspelt row fails instead of
    // starting from some other state.
    bird->state = game::aiStateFromText(c.before).value();
    random.queue.assign(c.draws.begin(), c.draws.end());
    // Called directly and not through update(), whose frame counter decides when a decision is
    // due.
    bird->updateState();
    EXPECT_EQ(game::toText(bird->state), c.after);
}

// Where a roll decides, the rows come in pairs around its chance: 0.5 and 0.9 lie on either side
// of the default chanceToShoot of 0.8, and 0.0 and 0.99 on either side of the tackle chance. The
// protectPassCharging row scripts a draw that would succeed, so staying in PROTECT_ALLY shows that
// the charging pass alone blocks the tackle.
INSTANTIATE_TEST_SUITE_P(
    AIPlayer, DecisionTable,
    ::testing::Values(
        DecisionCase{"idleCarrying", "IDLE", true, "none", false, false, {}, "MOVE_TO_GOAL"},
        DecisionCase{"idleAllyHasBall", "IDLE", false, "ally", false, false, {}, "PROTECT_ALLY"},
        DecisionCase{"idleEnemyHasBall", "IDLE", false, "enemy", false, false, {}, "MOVE_TO_BALL"},
        DecisionCase{"idleBallFree", "IDLE", false, "none", false, false, {}, "MOVE_TO_BALL"},
        DecisionCase{"goalLostBall", "MOVE_TO_GOAL", false, "none", false, false, {}, "IDLE"},
        // Level 1's goals are in plain sight from the middle: a successful roll aims.
        DecisionCase{"goalRollsAShot", "MOVE_TO_GOAL", true, "none", false, false, {0.5}, "AIM_SHOT"},
        DecisionCase{"goalNoShot", "MOVE_TO_GOAL", true, "none", false, false, {0.9}, "MOVE_TO_GOAL"},
        DecisionCase{"protectAllyLostBall", "PROTECT_ALLY", false, "none", false, false, {}, "IDLE"},
        DecisionCase{"protectEnemyHasBall", "PROTECT_ALLY", false, "enemy", false, false, {}, "IDLE"},
        DecisionCase{"protectTackles", "PROTECT_ALLY", false, "ally", false, false, {0.0}, "CHARGE_TACKLE"},
        DecisionCase{"protectGuards", "PROTECT_ALLY", false, "ally", false, false, {0.99}, "PROTECT_ALLY"},
        DecisionCase{
            "protectPassCharging", "PROTECT_ALLY", false, "ally", true, false, {0.0}, "PROTECT_ALLY"},
        DecisionCase{"ballCarrying", "MOVE_TO_BALL", true, "none", false, false, {}, "IDLE"},
        DecisionCase{"ballAllyHasIt", "MOVE_TO_BALL", false, "ally", false, false, {}, "IDLE"},
        DecisionCase{"ballTackles", "MOVE_TO_BALL", false, "enemy", false, false, {0.0}, "CHARGE_TACKLE"},
        DecisionCase{"ballChases", "MOVE_TO_BALL", false, "none", false, false, {0.99}, "MOVE_TO_BALL"},
        DecisionCase{"aimLostBall", "AIM_SHOT", false, "none", false, false, {}, "IDLE"},
        DecisionCase{"shotReleased", "CHARGE_SHOT", true, "none", false, false, {}, "IDLE"},
        DecisionCase{"shotCharging", "CHARGE_SHOT", true, "none", true, false, {}, "CHARGE_SHOT"},
        DecisionCase{"tackleReleased", "CHARGE_TACKLE", false, "none", false, false, {}, "IDLE"},
        DecisionCase{"tackleCharging", "CHARGE_TACKLE", false, "none", false, true, {}, "CHARGE_TACKLE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AIPlayerMatch, AimingWaitsUntilTheHeadingPointsAtTheAim) {
    auto bird = bot(kMidX, kMidY, true);
    bird->carrying = ball;
    ball->owner = bird;
    bird->state = game::AIState::AIM_SHOT;
    // Points from getMidpoint() are borrowed from a pool and given back with put() after their
    // last use. Points assigned to waypoint are not put back here, because the bird goes on using
    // them.
    FePoint* mid = bird->getMidpoint();
    // Straight below the bird: its heading (straight up at angle 0) points away.
    bird->waypoint = FePoint::get(mid->x, mid->y + 300);
    // The angle is set explicitly, since the outcome depends only on where the waypoint lies
    // relative to the heading.
    bird->set_angle(0);
    bird->updateState();
    EXPECT_EQ(bird->state, game::AIState::AIM_SHOT);
    // Straight above: the shot is charged, and the aim is spoiled by the draw and the accuracy.
    bird->waypoint = FePoint::get(mid->x, mid->y - 500);
    mid->put();
    bird->accuracy = 0.5;
    random.queue = {0.5};
    bird->updateState();
    EXPECT_EQ(bird->state, game::AIState::CHARGE_SHOT);
    EXPECT_TRUE(bird->pass->charging);
    // The draw and the accuracy are both one half, so the spoiling is 0.5 x 0.5 x 80 = 20.
    EXPECT_NEAR(bird->aiAim->angleInaccuracy, 0.5 * 0.5 * 80, 1e-9);
    // The waypoint is 500 pixels from the midpoint, which gives 6 + 0.06 x 500 = 36 frames, as in
    // the counter table.
    EXPECT_EQ(bird->chargeShotCounter, 36);
    EXPECT_TRUE(bird->aiAim->visible);
}

TEST_F(AIPlayerMatch, PointingAtTargetWithinFiftyDegreesOfTheHeading) {
    auto bird = bot(kMidX, kMidY, true);
    bird->set_angle(30); // heading -60: up and to the right
    const double cx = bird->x + bird->origin->x, cy = bird->y + bird->origin->y;
    // Gives a pooled point 200 pixels from the bird's centre in the given direction. Screen y
    // grows downward, so negative degrees point up: -60 lands 100 pixels to the right and about
    // 173 above.
    auto at = [&](double degrees) {
        const double r = degrees * M_PI / 180;
        return FePoint::get(cx + 200 * std::cos(r), cy + 200 * std::sin(r));
    };
    FePoint* ahead = at(-60);
    FePoint* off = at(0);
    FePoint* edge = at(-60 + 45);
    // The three points lie 0, 60 and 45 degrees off the heading of -60, so the limit of 50
    // separates the second from the other two.
    EXPECT_TRUE(bird->pointingAtTarget(*ahead));
    EXPECT_FALSE(bird->pointingAtTarget(*off));
    EXPECT_TRUE(bird->pointingAtTarget(*edge));
    ahead->put();
    off->put();
    edge->put();
}

TEST_F(AIPlayerMatch, TackleChanceByDistanceToTheWaypoint) {
    auto bird = bot(kMidX, kMidY, true);
    FePoint* mid = bird->getMidpoint();
    // Far: 0.3 x 10 = 3, so even the highest draw succeeds.
    bird->waypoint = FePoint::get(mid->x + 500, mid->y);
    // The chance is not capped at 1. A chance of 3 simply exceeds any draw below 1.
    random.queue = {0.999999};
    EXPECT_TRUE(bird->chanceToTackle(10));
    // Close: 0.01 x 10 = 0.1.
    bird->waypoint = FePoint::get(mid->x + 100, mid->y);
    mid->put();
    random.queue = {0.1, 0.11};
    // The comparison includes equality: 0.1 against a chance of 0.1 succeeds, and 0.11 fails.
    EXPECT_TRUE(bird->chanceToTackle(10));
    EXPECT_FALSE(bird->chanceToTackle(10));
    // Nothing while a charge is under way, and no draw is taken.
    bird->tackle->charging = true;
    // The count is taken before both refused calls and compared after them, so a roll made and
    // then thrown away would show. An extra draw would shift the rolls that follow it and change
    // how a seeded match plays out.
    const int draws = random.draws;
    EXPECT_FALSE(bird->chanceToTackle(10));
    bird->tackle->charging = false;
    bird->pass->charging = true;
    EXPECT_FALSE(bird->chanceToTackle(10));
    EXPECT_EQ(random.draws, draws);
}

TEST_F(AIPlayerMatch, EarlyReleaseRollFollowsTheAccuracy) {
    auto bird = bot(kMidX, kMidY, true);
    bird->accuracy = 1;
    random.queue = {0.0};
    // At accuracy 1 the threshold is 1 - e^3, about -19, so even a draw of 0 lies above it. At
    // accuracy 0 the threshold is 1, which no draw below 1 can pass.
    EXPECT_TRUE(bird->rollForEarlyRelease());
    bird->accuracy = 0;
    random.queue = {0.999999};
    EXPECT_FALSE(bird->rollForEarlyRelease());
    // 1 - e^3 x 0.01 = 0.799: a draw above it succeeds.
    bird->accuracy = 0.01;
    random.queue = {0.8, 0.79};
    EXPECT_TRUE(bird->rollForEarlyRelease());
    EXPECT_FALSE(bird->rollForEarlyRelease());
}

TEST_F(AIPlayerMatch, ChargedTackleIsReleasedAfterThreeTenthsOfASecond) {
    auto bird = bot(kMidX, kMidY, true);
    bird->chargeTackle();
    EXPECT_TRUE(bird->tackle->charging);
    // Three tenths of a second is 18 frames at 60 per second. The test looks after 17 frames
    // (0.283 s) and after 19 (0.317 s) and leaves the 18th open, where rounding in the summed
    // frame times could tip the result either way.
    tick(17); // 17 / 60 s: not yet
    EXPECT_TRUE(bird->tackle->charging);
    tick(2);
    EXPECT_FALSE(bird->tackle->charging);
    EXPECT_TRUE(bird->tackle->tackling);
}

TEST_F(AIPlayerMatch, DecidesOnTheFirstFrameAndEveryEleventhAfter) {
    auto bird = bot(kMidX, kMidY, true);
    // A state the machine never leaves by itself shows when it runs: each run moves IDLE on.
    std::vector<int> runs;
    for (int f = 0; f < 34; ++f) {
        // Reset before each update, so a decision in one frame cannot hide the next one. In the
        // decision table IDLE leads to another state in all four of its situations, so a run
        // always leaves a trace.
        bird->state = game::AIState::IDLE;
        bird->update(FeG::elapsed);
        if (bird->state != game::AIState::IDLE) runs.push_back(f);
    }
    // Frame 33 is the last of the 34 frames, so the loop is just long enough to see the fourth
    // run.
    EXPECT_EQ(runs, (std::vector<int>{0, 11, 22, 33}));
}

TEST_F(AIPlayerMatch, FlapsEveryFrameBelowItsWaypointAndRarelyAbove) {
    auto bird = bot(kMidX, kMidY, true);
    // Also keeps the waypoint set below, which a decision could replace.
    bird->updateCounter = 5; // no decision in this frame
    bird->waypoint = FePoint::get(kMidX, kMidY - 300);
    bird->update(FeG::elapsed);
    // Screen y grows downward, so a waypoint at kMidY - 300 lies above the bird and it has to
    // climb. No draw is scripted, because flapping here does not hang on a roll.
    EXPECT_TRUE(bird->flapping);
    EXPECT_EQ(bird->flapTimer, 4);

    auto high = bot(kMidX, kMidY, true);
    high->updateCounter = 5;
    // Now the waypoint is below the bird, and flapping depends on a draw: 0.9 does not flap and
    // 0.95 does, so the threshold lies between them.
    high->waypoint = FePoint::get(kMidX, kMidY + 300);
    random.queue = {0.9};
    high->update(FeG::elapsed);
    EXPECT_FALSE(high->flapping);
    random.queue = {0.95};
    // Set again because the update before it may have moved the counter on.
    high->updateCounter = 5;
    high->update(FeG::elapsed);
    EXPECT_TRUE(high->flapping);
}

TEST_F(AIPlayerMatch, WaypointInPlainSightIsTheTargetsNearestPoint) {
    auto bird = bot(kMidX, kMidY, true);
    ball->revive();
    ball->setPosition(kMidX + 200, kMidY - 5);
    // The nearest point is found per axis, by bringing the bird's position into the target's
    // rectangle taken one pixel inside its edge. An axis on which the bird already lies within the
    // target keeps the bird's own coordinate.
    const FePoint w = bird->getWaypoint(ball);
    // The bird is left of the ball and within its height: just inside the ball's left edge, at the bird's y.
    EXPECT_DOUBLE_EQ(w.x, ball->x + 1);
    EXPECT_DOUBLE_EQ(w.y, bird->y);
}

TEST_F(AIPlayerMatch, WaypointAroundAWallIsTheFarthestVisibleNode) {
    // Level 1 hangs a wall from the ceiling over image columns 30 to 32, rows 0 to 7; the path map lies
    // at (45, 75) with 15-pixel tiles, one tile of border.
    const double left = 45 + 15 * 25, right = 45 + 15 * 40, top = 75 + 15 * 4;
    // The bird starts at x = 420 and the ball at x = 645, on either side of the wall, and both at
    // a height above its lower end. The straight line between them is therefore blocked, and the
    // way round has to go down first.
    auto bird = bot(left, top, true);
    ball->revive();
    ball->setPosition(right, top - 5);
    FePoint* start = bird->getMidpoint();
    const FePoint w = bird->getWaypoint(ball);
    EXPECT_LT(w.x, right);
    EXPECT_GT(w.y, 75 + 15 * 8) << "the path dips under the hanging wall";
    // The waypoint must be reachable in a straight line from the bird's midpoint, the same point
    // the search looks from.
    EXPECT_TRUE(AIPlayer::clearLine(*match->aiMap, start->x, start->y, w.x, w.y));
    // No later node of the path is in sight.
    auto path = match->aiMap->findPath(FePoint::weak(start->x, start->y), FePoint::weak(ball->x + 1, bird->y),
                                       false, false, feather::DiagonalMoves::NO_DIAGONALS);
    // The path is searched again with the end point getWaypoint would pick, the target's nearest
    // point and not its corner, so that the nodes can be compared with w one by one.
    ASSERT_TRUE(path.has_value());
    bool passed = false;
    for (const auto& node : *path) {
        if (passed) {
            EXPECT_FALSE(AIPlayer::clearLine(*match->aiMap, start->x, start->y, node->x, node->y));
        }
        // Set after the sight test above, so the waypoint itself is not required to be hidden,
        // only the nodes behind it. The comparison is exact because w has to be one of the path's
        // nodes.
        if (node->x == w.x && node->y == w.y) passed = true;
    }
    // Without this the loop would pass without testing anything if w were not on the path.
    EXPECT_TRUE(passed);
    start->put();
}

TEST_F(AIPlayerMatch, LinesOfSightMissNoWallTheyCross) {
    // A 3 x 3 block of wall in an open 15-pixel grid; segments from a ring of points around it to a
    // point beyond, compared with a walk of half-pixel steps.
    std::vector<std::vector<int32_t>> cells(12, std::vector<int32_t>(12, 0));
    // Rows and columns 4 to 6 cover pixels 60 to 105 on both axes of a 180-pixel square.
    for (int r = 4; r < 7; ++r)
        for (int c = 4; c < 7; ++c)
            cells[r][c] = 1;
    // The sheet is 30 by 15 pixels, room for two 15-pixel tiles side by side, one for each cell
    // value used.
    auto sheet =
        std::make_shared<feather::FeGraphic>("ai test tiles", std::make_shared<platform::BitmapData>(30, 15));
    auto grid = std::make_shared<feather::FeTilemap>();
    grid->loadMapFrom2DArray(cells, sheet, 15, 15);
    // The slow but simple reference: samples the segment every half pixel and tells whether a
    // sample falls in a wall cell other than the starting one. Both end points must lie inside the
    // grid, since cells is indexed without a bounds check.
    auto walled = [&](double x0, double y0, double x1, double y1) {
        const int c0 = static_cast<int>(x0 / 15), r0 = static_cast<int>(y0 / 15);
        const double length = std::hypot(x1 - x0, y1 - y0);
        for (double t = 0; t <= length; t += 0.5) {
            const double x = x0 + (x1 - x0) * t / length, y = y0 + (y1 - y0) * t / length;
            const int c = static_cast<int>(std::floor(x / 15)), r = static_cast<int>(std::floor(y / 15));
            if ((c != c0 || r != r0) && cells[r][c] != 0) return true;
        }
        return false;
    };
    int rayMissed = 0;
    for (double x0 = 7.3; x0 < 60; x0 += 6.1)
        for (double y0 = 3.7; y0 < 170; y0 += 5.3) {
            const double x1 = 160.2, y1 = 92.9;
            // Only segments the reference sees as blocked are compared. A segment can clip a
            // corner for less than half a pixel and slip between two samples, so a negative answer
            // from walled() proves nothing about clearLine.
            if (!walled(x0, y0, x1, y1)) continue;
            EXPECT_FALSE(AIPlayer::clearLine(*grid, x0, y0, x1, y1)) << x0 << ", " << y0;
            // Counts how often the map's own ray reports a free line on a blocked segment. The
            // number is printed for information and not asserted.
            if (grid->ray(FePoint::weak(x0, y0), FePoint::weak(x1, y1))) ++rayMissed;
        }
    std::printf("the map's ray alone saw through the wall %d times\n", rayMissed);
    // The opposite case, without which a clearLine that refused everything would pass: this
    // segment stays at or above y = 40, and the wall begins at y = 60.
    EXPECT_TRUE(AIPlayer::clearLine(*grid, 10, 10, 170, 40));
    grid->destroy();
}

TEST_F(AIPlayerMatch, DeadOrMissingTargetSteersToTheMiddle) {
    auto bird = bot(kMidX - 100, kMidY, true);
    // A killed ball is still a valid pointer, so getWaypoint has to look at whether the target is
    // alive as well as at null. Both cases give the same middle point.
    ball->kill();
    const FePoint w = bird->getWaypoint(ball);
    EXPECT_DOUBLE_EQ(w.x, FeG::width * 0.5);
    EXPECT_DOUBLE_EQ(w.y, FeG::height * 0.5);
    const FePoint none = bird->getWaypoint(nullptr);
    EXPECT_DOUBLE_EQ(none.x, FeG::width * 0.5);
}

TEST_F(AIPlayerMatch, UnreachableTargetIsSteeredAtDirectly) {
    auto bird = bot(kMidX, kMidY, true);
    // A target buried in the bottom-middle block of level 1 (image columns 54 to 65, rows 52 to 63).
    auto buried = std::make_shared<feather::FeObject>(45 + 15 * 60, 75 + 15 * 60, 4, 4);
    // No path leads into the block, so the target's nearest point is used as it is. The bird is
    // above and to the left of the target, which makes that point the top left corner, one pixel
    // inside on both axes.
    const FePoint w = bird->getWaypoint(buried);
    EXPECT_DOUBLE_EQ(w.x, buried->x + 1);
    EXPECT_DOUBLE_EQ(w.y, buried->y + 1);
}

TEST_F(AIPlayerMatch, LobPeakNeedsTheHalfwayPointInTheMiddleBand) {
    auto bird = bot(100, kMidY, true);
    auto goal = bird->getClosestGoal(Reg::goalYellow); // the left goal: halfway lies near x = 90
    ASSERT_NE(goal, nullptr);
    // An unchanged count shows that the method gives up before its first random try, and not after
    // a series of failed ones.
    const int draws = random.draws;
    EXPECT_FALSE(bird->findLobPeak(goal).has_value());
    EXPECT_EQ(random.draws, draws) << "no try is made";
}

TEST_F(AIPlayerMatch, AimTargetInSightIsRaisedHalfwayToTheGoal) {
    auto bird = bot(1300, 400, true);
    auto goal = bird->getClosestGoal(Reg::goalPink);
    ASSERT_NE(goal, nullptr);
    FePoint* g = goal->getMidpoint();
    FePoint* b = bird->getMidpoint();
    const std::optional<FePoint> t = bird->getAimTarget(goal);
    ASSERT_TRUE(t.has_value());
    EXPECT_DOUBLE_EQ(t->x, (g->x + b->x) * 0.5);
    // The target is raised above the goal's middle by a fifth of the horizontal distance, so a
    // goal 500 pixels away is aimed at 100 pixels higher.
    EXPECT_DOUBLE_EQ(t->y, g->y - std::fabs(g->x - b->x) / 5);
    g->put();
    b->put();
}

TEST_F(AIPlayerMatch, ClosestSearchesKeepTheEarlierOfEqualDistances) {
    auto bird = bot(kMidX, kMidY, true);
    auto left = bot(kMidX - 200, kMidY, false);
    auto right = bot(kMidX + 200, kMidY, false);
    auto near = bot(kMidX + 10, kMidY, true); // a teammate is never the enemy
    // Both opponents are 200 pixels away, so the answer depends on the order in which they were
    // added: left was created first and is kept. Creating right first would turn the result round.
    EXPECT_EQ(bird->getClosestEnemy(), left);
    right->set_x(kMidX + 150);
    EXPECT_EQ(bird->getClosestEnemy(), right);
    right->kill(); // dead birds count too
    EXPECT_EQ(bird->getClosestEnemy(), right);
    // A colour no goal has gives null, so callers must be ready for it.
    EXPECT_EQ(bird->getClosestGoal(0x12345678), nullptr);
}

TEST_F(AIPlayerMatch, ChargedShotLeavesAfterItsCounter) {
    auto bird = bot(kMidX, kMidY, true);
    ball->revive();
    bird->carrying = ball;
    ball->owner = bird;
    FePoint* mid = bird->getMidpoint();
    bird->waypoint = FePoint::get(mid->x, mid->y - 500);
    mid->put();
    bird->updateCounter = 1000; // keep the machine from deciding
    // Called directly, so the state has to be set by hand on the next line. It works out the
    // counter from the waypoint 500 pixels away.
    bird->chargeShot();
    bird->state = game::AIState::CHARGE_SHOT;
    EXPECT_EQ(bird->chargeShotCounter, 36);
    // Set after chargeShot(), which uses the accuracy to spoil the aim. From here on it only
    // affects the early release roll.
    bird->accuracy = 0; // never releases early
    int frames = 0;
    // The limit of 100 frames ends the loop if the ball is not thrown, and the count below then
    // fails.
    while (bird->carrying != nullptr && frames < 100) {
        bird->update(FeG::elapsed);
        ++frames;
    }
    // The counter starts at 36 and the ball leaves in the 37th update, one after the counted
    // frames.
    EXPECT_EQ(frames, 37);
    // No decision ran in these frames, so it is the release itself that returns the bird to IDLE.
    EXPECT_EQ(bird->state, game::AIState::IDLE);
    EXPECT_FALSE(bird->aiAim->visible);
}

// Does not start the match in SetUp, because the player slots have to be filled in before the
// match reads them.
class ComputerSlot : public qvtest::AIMatchFixture {};

TEST_F(ComputerSlot, EntersAsAComputerBirdWithTheDefaultDescription) {
    Reg::playersData.clear();
    Reg::initPlayers();
    auto& slot = Reg::playersData[0];
    slot.enabled = true;
    slot.controller = game::Controller::AI;
    slot.teamName = game::Team::PINK;
    startCourtMatch();
    // A fatal assertion inside a helper only leaves the helper, so the test has to ask for it and
    // stop by itself.
    ASSERT_FALSE(HasFatalFailure());
    tick(40); // the first slot enters half a second after the match starts
    ASSERT_EQ(match->players->length, 1);
    auto bird = std::dynamic_pointer_cast<AIPlayer>(match->players->members->at(0));
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->teamColour, Reg::pink);
    EXPECT_EQ(bird->special, game::Special::BOOST);
    EXPECT_EQ(bird->flySpeed, 650);
    EXPECT_EQ(bird->chanceToShoot, 0.8);
    // The bird holds its map and balls weakly, so they are locked for the comparison and must be
    // the match's own objects, not copies.
    EXPECT_EQ(bird->map.lock(), match->aiMap);
    EXPECT_EQ(bird->balls.lock(), match->balls);
}

// ---- whole matches between computer birds ----

// A court and the seed of the match's random source for it: each plays a whole match in a few
// thousand frames.
struct CourtMatch {
    int level;
    unsigned seed;
};

class ComputerMatch : public qvtest::AIMatchFixture, public ::testing::WithParamInterface<CourtMatch> {
protected:
    // The seed is set before the match starts, so the first draw of the match already follows it.
    void SetUp() override { random.seed(GetParam().seed); }
};

// Plays a full match of four computer birds and records for each the longest time it spent in one
// decision state. The match ends at five points or at the frame cap. Reaching the cap fails the
// test, so a standstill in which birds still change state is caught as well.
TEST_P(ComputerMatch, ReachesFiveWithNoBirdStuck) {
    startCourtMatch("assets/levels/level" + std::to_string(GetParam().level) + ".png");
    ASSERT_FALSE(HasFatalFailure());
    // Two against two, entering where the match's entry puts each side.
    for (int i = 0; i < 4; ++i)
        bot(i % 2 == 0 ? FeG::width * 0.25 : FeG::width * 0.75, 300, i % 2 == 0);

    // A bird counts as stuck when one decision state outlasts this many frames.
    constexpr int kStuckFrames = 60 * 30;
    // 200 seconds of play at 60 frames per second, against a stuck limit of 30 seconds.
    constexpr int kFrameCap = 12000;
    struct Watch {
        game::AIState state = game::AIState::IDLE;
        int since = 0;
        int longest = 0;
        game::AIState longestState = game::AIState::IDLE;
    };
    std::map<const AIPlayer*, Watch> watches;
    int frames = 0;
    for (; frames < kFrameCap && match->score1 < 5 && match->score2 < 5; ++frames) {
        tick();
        for (int32_t i = 0; i < match->players->length; ++i) {
            auto bird =
                std::dynamic_pointer_cast<AIPlayer>(match->players->members->at(static_cast<std::size_t>(i)));
            if (bird == nullptr) continue;
            // The first look at a bird creates its entry as IDLE since frame 0. The key is only an
            // identity and does not keep the bird alive.
            Watch& w = watches[bird.get()];
            if (bird->state != w.state) {
                w.state = bird->state;
                w.since = frames;
            }
            // Measured in every frame and not only when the state changes, so a stay that is still
            // running when the match ends counts too.
            if (frames - w.since > w.longest) {
                w.longest = frames - w.since;
                w.longestState = w.state;
            }
        }
    }
    std::printf("court %d: %d frames, score %d : %d\n", GetParam().level, frames, match->score1,
                match->score2);
    EXPECT_TRUE(match->score1 >= 5 || match->score2 >= 5)
        << "no side reached five within " << kFrameCap << " frames (score " << match->score1 << " : "
        << match->score2 << ")";
    // All four birds must have been seen, or the loop below would say nothing about a missing one.
    EXPECT_EQ(watches.size(), 4u);
    for (const auto& [bird, w] : watches)
        EXPECT_LT(w.longest, kStuckFrames)
            << "a bird stayed in " << w.longestState << " for " << w.longest << " frames";
}

// A seed fits its court only while the match takes its random draws in the same order. A change to
// how often or when a bird rolls gives a different match, which may need more frames than the cap.
INSTANTIATE_TEST_SUITE_P(AIPlayer, ComputerMatch,
                         ::testing::Values(CourtMatch{1, 14}, CourtMatch{2, 1236}, CourtMatch{3, 12},
                                           CourtMatch{4, 33}, CourtMatch{5, 1239}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

// ---- descriptions with values no bird was made for ----

// Level 1's open middle.
constexpr double kExtremeStartX = 900, kExtremeStartY = 500;

// The default bird's description with some members replaced.
struct ExtremeBird {
    const char* name;
    nlohmann::ordered_json changes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExtremeBird. Without it a row would be printed as raw bytes.
void PrintTo(const ExtremeBird& bird, std::ostream* out) {
    *out << bird.changes.dump();
}

class ExtremeDescription : public qvtest::AIMatchFixture, public ::testing::WithParamInterface<ExtremeBird> {
protected:
    void SetUp() override { startCourtMatch(); }
};

// Velocity and angle are tested along with the position, since an infinite or NaN value there
// would spread to the position in a later frame.
bool finitePlace(const feather::FeObject& o) {
    return std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.angle) &&
           std::isfinite(o.velocity->x) && std::isfinite(o.velocity->y);
}

// Chasing the ball, carrying it, shooting and tackling for twenty seconds, a computer bird described with
// such values stays where a number can say, and so does the ball its aim simulates.
TEST_P(ExtremeDescription, KeepsTheComputerBirdAtAFinitePlace) {
    nlohmann::ordered_json description = {
        {"carrySpeed", 400},    {"flySpeed", 650},        {"thrustPower", 6000},
        {"angularSpeed", 4750}, {"maxTackleSpeed", 1750}, {"attack", 5},
        {"defense", 5},         {"special", "boost"},     {"maxTurnSpeedWhileFlapping", 250},
        {"maxTurnSpeed", 800},  {"accuracy", 1},          {"chanceToShoot", 0.8},
        {"aggression", 10}};
    // Replaces a member in place by its key, so each row lists only what differs from the default.
    for (const auto& [key, value] : GetParam().changes.items())
        description[key] = value;
    auto bird = bot(kExtremeStartX, kExtremeStartY, false, game::BirdStats::fromJson(description));
    for (int i = 0; i < 1200; ++i) {
        tick();
        // Tested in every frame with a fatal assertion, so the message names the first bad frame
        // and not the end of a long chain of NaN values.
        ASSERT_TRUE(finitePlace(*bird))
            << "frame " << i << ": the bird at " << bird->x << ", " << bird->y << " turned " << bird->angle;
        ASSERT_TRUE(finitePlace(*bird->aiAim->simBall))
            << "frame " << i << ": the simulated ball at " << bird->aiAim->simBall->x << ", "
            << bird->aiAim->simBall->y;
    }
}

// The value 1e308 is finite but close to the largest double, about 1.8e308: doubling it gives
// infinity, and infinity minus infinity gives NaN. The accuracy rows also set chanceToShoot to 1,
// so the shot roll succeeds whenever it is taken and the spoiled aim comes into use.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtremeDescription,
    ::testing::Values(
        ExtremeBird{"TurnLimitWhileFlappingFarBelowZero", {{"maxTurnSpeedWhileFlapping", -1e308}}},
        ExtremeBird{"TurnLimitFarBelowZero", {{"maxTurnSpeed", -1e308}}},
        ExtremeBird{"NoTurnLimitAndHugeTurning",
                    {{"maxTurnSpeedWhileFlapping", 0}, {"maxTurnSpeed", 0}, {"angularSpeed", 1e308}}},
        ExtremeBird{"TurningFarBelowZero", {{"angularSpeed", -1e308}}},
        ExtremeBird{"HugeThrust", {{"thrustPower", 1e308}}},
        ExtremeBird{"HugeSpeeds", {{"flySpeed", 1e308}, {"carrySpeed", 1e308}}},
        ExtremeBird{"SpeedsBelowZero", {{"flySpeed", -650}, {"carrySpeed", -400}}},
        ExtremeBird{"HugeBoost", {{"maxTackleSpeed", 1e308}}},
        ExtremeBird{"HugeDuckBoost", {{"maxTackleSpeed", 1e308}, {"special", "duckBoost"}}},
        ExtremeBird{"TackleFarBelowZero", {{"maxTackleSpeed", -1e308}}},
        ExtremeBird{"AccuracyHuge", {{"accuracy", 1e308}, {"chanceToShoot", 1}}},
        ExtremeBird{"AccuracyFarBelowZero", {{"accuracy", -1e308}, {"chanceToShoot", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A career bot without "birdGraphic" or "legGraphic" names pictures that do not load: the bird is then
// invisible, and the log says why.
TEST_F(AIPlayerMatch, MissingBirdAndLegPicturesAreSaid) {
    // The log is shared by the whole program, so it is emptied first; lines written while the
    // match started would otherwise break the exact comparison.
    game::MatchLog::clear();
    game::BirdGraphics graphics;
    graphics.bird = "assets/campaignImages/null";
    graphics.leg = "assets/campaignImages/null";
    graphics.trail = "assets/images/trail_pink0.png";
    graphics.trailSmall = "assets/images/trail_small_pink0.png";
    // Created directly because this bird needs its own set of pictures. The two trail pictures
    // exist, so the log holds lines for the bird and the leg alone, in that order.
    auto bird = game::Player::create<AIPlayer>(kMidX, kMidY, game::Team::PINK, Reg::pink, graphics,
                                               match.get(), game::DEFAULT_BIRD);
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->graphic, nullptr);
    EXPECT_EQ(
        game::MatchLog::lines(),
        (std::vector<std::string>{
            "Cannot read the bird picture \"assets/campaignImages/null\" (the asset manifest does not list "
            "it); the bird is not drawn",
            "Cannot read the leg picture \"assets/campaignImages/null\" (the asset manifest does not list "
            "it); the legs are not drawn"}));

    // A bird whose pictures load says nothing.
    game::MatchLog::clear();
    bot(kMidX, kMidY, true);
    EXPECT_TRUE(game::MatchLog::lines().empty());
}

} // namespace
