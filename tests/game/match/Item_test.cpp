/*
 * Checks the items of a match (ball, trophy, snake and the plain item they share) without running
 * a whole game loop. Each test builds an item, sets its speed, contact or owner by hand, and calls
 * the update or the speed limiter itself, so one call stands for one frame. The harness supplies
 * the random draws an item uses when built and records the sounds it starts.
 */
#include "game/match/Item.h"

#include <cmath>
#include <gtest/gtest.h>

#include "game/match/Ball.h"
#include "game/match/Player.h"
#include "game/match/Snake.h"
#include "game/match/Trophy.h"
#include "tests/support/MatchHarness.h"

namespace {

using game::Reg;

class Items : public ::testing::Test {
protected:
    qvtest::MatchHarness h;
};

TEST_F(Items, KindsDifferInSpeedLimitPointsAndBounce) {
    // Building a trophy draws from the random source, so the script has to be in place before the
    // items are made.
    h.script({0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
    game::Ball ball;
    game::Trophy trophy;
    game::Snake snake;
    EXPECT_DOUBLE_EQ(ball.maxSpeed, 1500);
    EXPECT_EQ(ball.points, 1);
    EXPECT_DOUBLE_EQ(ball.elasticity, 0.7);
    EXPECT_DOUBLE_EQ(trophy.maxSpeed, 900);
    EXPECT_EQ(trophy.points, 0);
    EXPECT_EQ(snake.points, 0);
    EXPECT_DOUBLE_EQ(snake.elasticity, 0.2);
    EXPECT_DOUBLE_EQ(ball.scale->x, Reg::assetScale);
    EXPECT_EQ(snake.frameWidth, 200);
    EXPECT_EQ(snake.frameHeight, 84);
}

TEST_F(Items, TheTrophyIsLaunchedWithThreeDrawsOfTheMatchRandomSource) {
    // 0.0 gives the lowest x speed, -500, and 0.75 gives y = -500 + 0.75 * 1000 = 250. The third
    // draw stops just short of 1, hence the tolerance on the spin of 100.
    h.script({0.0, 0.75, 1.0 - 1e-12});
    game::Trophy trophy(960, 540);
    EXPECT_DOUBLE_EQ(trophy.velocity->x, -500);
    EXPECT_DOUBLE_EQ(trophy.velocity->y, 250);
    EXPECT_NEAR(trophy.angularVelocity, 100, 1e-6);
}

TEST_F(Items, ATooFastItemIsSlowedToItsLimitInItsDirectionAndOneAtItsLimitIsLeft) {
    game::Item item;
    // A 3-4-5 triangle: (2700, 3600) has a speed of 4500, five times the limit of 900, so dividing
    // by five leaves (540, 720) in the same direction.
    item.velocity->set(900 * 3, 900 * 4);
    item.dampenSpeed();
    EXPECT_NEAR(item.velocity->x, 900 * 0.6, 1e-9);
    EXPECT_NEAR(item.velocity->y, 900 * 0.8, 1e-9);
    item.velocity->set(0, 900);
    item.dampenSpeed();
    EXPECT_DOUBLE_EQ(item.velocity->y, 900);
}

TEST_F(Items, AFreeItemFallsUnderAQuarterOfTheGravityAndAFreeBallStaysUpright) {
    auto ball = std::make_shared<game::Ball>(500, 500);
    // Tilt and spin start nonzero, so the upright angle expected below can only come from the
    // update.
    ball->set_angle(40);
    ball->angularVelocity = 100;
    ball->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(ball->acceleration->y, Reg::gravity * 0.25);
    EXPECT_DOUBLE_EQ(ball->angle, 0);
    EXPECT_EQ(ball->allowCollisions, feather::FeObject::ANY);
    EXPECT_DOUBLE_EQ(ball->drag->x, 0);
}

TEST_F(Items, ACarriedItemStandsStillAndDoesNotCollide) {
    qvtest::MatchHarness::slots({});
    auto state = h.enter(std::make_shared<game::PlayState>());
    game::PlayerSlot slot;
    slot.teamColour = Reg::yellow;
    slot.controller = game::Controller::KEYBOARD;
    slot.birdType = "10player";
    slot.assetID = 0;
    auto bird = state->addPlayer(slot, feather::FePoint(500, 300));
    auto ball = std::make_shared<game::Ball>(500, 500);
    // The owner is held weakly, so the bird must stay alive through the update for the ball to
    // count as carried.
    ball->owner = bird;
    ball->velocity->set(300, 300);
    // A floor contact while moving would sound on a free ball; here it must stay silent.
    ball->touching = feather::FeObject::FLOOR;
    ball->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(ball->velocity->x, 0);
    EXPECT_DOUBLE_EQ(ball->acceleration->y, 0);
    EXPECT_EQ(ball->allowCollisions, feather::FeObject::NONE);
    EXPECT_DOUBLE_EQ(ball->drag->x, 2000);
    EXPECT_FALSE(h.played("hat1"));
}

TEST_F(Items, TheBumpSoundFollowsTheSpeedAndPlaysOnANewContactOnly) {
    auto ball = std::make_shared<game::Ball>(500, 500);
    // 1500 is the ball's top speed, where the bump reaches a volume of 0.8.
    ball->velocity->set(0, 1500);
    ball->touching = feather::FeObject::FLOOR;
    ball->update(1.0 / 60);
    EXPECT_NEAR(ball->volume, 0.8, 1e-9);
    ASSERT_EQ(h.sounds.size(), 1u);
    EXPECT_EQ(h.sounds[0], "hat1");
    // Contact is set again by hand, so this second frame on the floor continues the first touch
    // and the count stays at one.
    ball->touching = feather::FeObject::FLOOR;
    ball->update(1.0 / 60);
    EXPECT_EQ(h.sounds.size(), 1u);
    // A frame without contact ends the touch, which makes the wall below a new one.
    ball->touching = feather::FeObject::NONE;
    ball->update(1.0 / 60);
    ball->touching = feather::FeObject::WALL;
    ball->update(1.0 / 60);
    EXPECT_EQ(h.sounds.size(), 2u);
    // A shot prediction's ball is silent.
    auto simulated = std::make_shared<game::Ball>(500, 500);
    // Set before the first update, where contacts are judged; the count must stay at the two
    // sounds of the first ball.
    simulated->simulated = true;
    simulated->touching = feather::FeObject::FLOOR;
    simulated->update(1.0 / 60);
    EXPECT_EQ(h.sounds.size(), 2u);
}

} // namespace
