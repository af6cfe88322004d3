/*
 * Checks how a bird charges and throws the ball it carries, and how an opponent takes that ball by
 * touch. The pass tests start from a bird at rest holding the ball, then drive charging and
 * throwing either through key presses and stepped frames or by calling the pass object directly.
 * Contact is reported straight to the match, so the catch and steal tests do not depend on where
 * the ball or birds have moved. Results are read from both ends of the hold: the ball's owner and
 * the bird's carried item.
 */
#include "tests/support/MatchHarness.h"

#include "engine/effects/FeFlicker.h"
#include "engine/input/FeKey.h"

namespace qvtest {
namespace {

using feather::FeKey;
using game::Reg;

class PassTest : public PlayerFixture {
protected:
    std::shared_ptr<game::Player> bird;
    std::shared_ptr<game::Ball> ball;

    // A bird holding the ball, angle 0 (heading up), at rest.
    void SetUp() override {
        PlayerFixture::SetUp();
        bird = addBird("keyboard", true, birdData(), 900, 500);
        ball = addBall(0, 0);
        step();
        // The hold has two ends, the ball's weak owner and the bird's carried item; a throw has to
        // clear both.
        ball->owner = bird;
        bird->carry(ball);
        bird->set_angle(0);
        bird->velocity->set(0, 0);
    }
    void TearDown() override {
        bird.reset();
        ball.reset();
        PlayerFixture::TearDown();
    }
};

TEST_F(PassTest, PowerJumpsToTwentyThenGrowsAFortyFifthUntilTheMaximum) {
    auto& pass = *bird->pass;
    pass.charge();
    EXPECT_TRUE(pass.charging);
    EXPECT_TRUE(bird->slowed);
    EXPECT_TRUE(bird->aimLine->visible);
    pass.update(0);
    EXPECT_DOUBLE_EQ(pass.passPower, 20);
    double expected = 20;
    int frames = 1;
    // From 20 to 100 at 100/45 a frame takes 36 updates, which with the first jump makes 37. The
    // expected value is summed the same way, so rounding builds up alike on both sides.
    while (pass.passPower < pass.passPowerMax) {
        pass.update(0);
        expected += 100.0 / 45;
        ++frames;
        ASSERT_DOUBLE_EQ(pass.passPower, expected);
    }
    EXPECT_EQ(frames, 37);
    EXPECT_NEAR(pass.passPower, 100, 1e-9);
    EXPECT_EQ(count("chargeShot"), 37);
    // At the maximum a further update neither raises the power nor counts another "chargeShot".
    pass.update(0);
    EXPECT_NEAR(pass.passPower, 100, 1e-9);
    EXPECT_EQ(count("chargeShot"), 37);
}

TEST_F(PassTest, AOneFrameChargeThrowsAtThreeHundredTwentyFromTheTopLeftCorner) {
    bird->velocity->set(100, -40);
    key(true, FeKey::Z);
    step();
    EXPECT_TRUE(bird->pass->charging);
    EXPECT_FALSE(bird->tackle->charging);
    // Read back after the step and before the throw, since a frame may alter the velocity set
    // above.
    const double vx = bird->velocity->x, vy = bird->velocity->y;
    const double angle = bird->angle;
    bird->pass->start();
    // Angle 0 points up while cosine and sine measure from the right, hence the 90 degrees taken
    // off.
    const double a = (angle - 90) * M_PI / 180;
    // One frame of charge gives power 20, and speed is 16 times power: 20 * 16 = 320.
    EXPECT_NEAR(ball->velocity->x, 320 * std::cos(a) + vx * 0.5, 1e-9);
    EXPECT_NEAR(ball->velocity->y, 320 * std::sin(a) + vy * 0.5, 1e-9);
    EXPECT_EQ(ball->x, bird->x);
    EXPECT_EQ(ball->y, bird->y);
    EXPECT_TRUE(ball->owner.expired());
    EXPECT_EQ(bird->carrying, nullptr);
    EXPECT_FALSE(bird->pass->charging);
    EXPECT_EQ(bird->pass->passPower, 10);
    EXPECT_FALSE(bird->slowed);
    EXPECT_FALSE(bird->aimLine->visible);
    EXPECT_EQ(bird->tackle->tackleEnergy, 20);
    EXPECT_EQ(count("pass"), 1);
}

TEST_F(PassTest, AFullPowerThrowAddsHalfTheBirdsVelocity) {
    key(true, FeKey::Z);
    // Three frames more than the 37 a full charge needs, so the power is held at its maximum.
    step(40);
    EXPECT_NEAR(bird->pass->passPower, 100, 1e-9);
    bird->set_angle(90);
    bird->velocity->set(600, 0);
    bird->pass->start();
    // Power 100 gives 1600, heading right at angle 90, plus half of the bird's 600.
    EXPECT_NEAR(ball->velocity->x, 1600 + 300, 1e-6);
    EXPECT_NEAR(ball->velocity->y, 0, 1e-9);
}

TEST_F(PassTest, TheThrowerCannotCatchItsOwnBallForHalfASecond) {
    bird->pass->start();
    match->playerTouchItem(bird, ball);
    EXPECT_EQ(bird->carrying, nullptr);
    // The catch is still refused after 28 frames and allowed after 32, so the exact frame in
    // between is left open.
    step(28);
    match->playerTouchItem(bird, ball);
    EXPECT_EQ(bird->carrying, nullptr);
    step(4);
    match->playerTouchItem(bird, ball);
    EXPECT_EQ(bird->carrying, ball);
    EXPECT_EQ(ball->owner.lock(), bird);
}

TEST_F(PassTest, AMatchPassWithoutChargeThrowsAtTheLastPower) {
    bird->pass->start();
    // The bird is at rest and adds nothing: the resting power of 10 gives 10 * 16 = 160.
    EXPECT_NEAR(std::hypot(ball->velocity->x, ball->velocity->y), 160, 1e-9);
}

TEST_F(PassTest, APassWithNothingCarriedDoesNothing) {
    bird->pass->start();
    bird->pass->charge();
    bird->pass->update(0);
    // The first throw left the ball moving; zeroing it makes any push from the second start
    // visible.
    ball->velocity->set(0, 0);
    bird->pass->start();
    // Without a ball, start returns before ending the charge, so the flag stays set and "pass"
    // keeps its count of 1.
    EXPECT_TRUE(bird->pass->charging);
    EXPECT_EQ(ball->velocity->x, 0);
    EXPECT_EQ(count("pass"), 1);
}

// The frame overlaps yellow with pink and then pink with yellow; a steal needs no tackle and happens
// whichever side the thief is on.
class StealTest : public PlayerFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(StealTest, ABirdTakesTheBallFromAnOpponentInEitherOverlapOrder) {
    const bool thiefYellow = GetParam();
    auto carrier = addBird("keyboard", !thiefYellow, birdData(), 900, 500);
    auto thief = addBird("keyboard", thiefYellow, birdData(), 905, 500);
    auto ball = addBall(0, 0);
    step();
    ball->owner = carrier;
    carrier->carry(ball);
    auto yellow = thiefYellow ? thief : carrier;
    auto pink = thiefYellow ? carrier : thief;
    match->playerTouchPlayer(yellow, pink);
    // The second call swaps the roles, so it would hand the ball straight back if the robbed bird
    // could steal at once.
    match->playerTouchPlayer(pink, yellow);
    EXPECT_EQ(thief->carrying, ball);
    EXPECT_EQ(ball->owner.lock(), thief);
    EXPECT_EQ(carrier->carrying, nullptr);
    EXPECT_TRUE(feather::FeFlicker::isFlickering(carrier));
    EXPECT_FALSE(thief->tackle->tackling);
    // Losing the ball by touch makes the carrier flicker but does not stun it.
    EXPECT_FALSE(carrier->stunned);
    // The victim, flickering now, cannot steal straight back in the next frame.
    match->playerTouchPlayer(yellow, pink);
    match->playerTouchPlayer(pink, yellow);
    EXPECT_EQ(thief->carrying, ball);
}

INSTANTIATE_TEST_SUITE_P(Sides, StealTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "YellowThief" : "PinkThief";
});

} // namespace
} // namespace qvtest
