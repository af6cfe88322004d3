/*
 * Checks the hits a shout sends out: their size, life and place at birth, their flight, and what
 * they do to birds they touch. The tests add a hit through the match's addAttack, take it back out
 * of the attacks group, then either step the match or call attackTouchPlayer directly. The
 * strength sets the hit's height and life, while the velocity sets its angle and start.
 */
#include "tests/support/MatchHarness.h"

namespace qvtest {
namespace {

struct HitCase {
    const char* name;
    double strength;
    int height;
    int updates;
};

class AttackEffectTest : public PlayerFixture, public ::testing::WithParamInterface<HitCase> {};

TEST_P(AttackEffectTest, StrengthSetsTheWidthOfTheWaveAndItsLife) {
    const HitCase& c = GetParam();
    auto bird = addBird();
    match->addAttack(100, 200, feather::FePoint(0, -1000), c.strength, game::Reg::yellow, bird);
    ASSERT_EQ(match->attacks->members->size(), 1u);
    auto hit = match->attacks->members->at(0);
    EXPECT_EQ(hit->frameWidth, 10);
    EXPECT_EQ(hit->frameHeight, c.height);
    EXPECT_DOUBLE_EQ(hit->life, c.strength / 6);
    EXPECT_DOUBLE_EQ(hit->angle, -90);
    // Its centre starts 60 pixels out along its flight.
    EXPECT_DOUBLE_EQ(hit->x + 5, 100);
    // Flying straight up from y 200, the centre lies at 200 - 60 = 140; y itself is the top edge,
    // so half the height is added.
    EXPECT_DOUBLE_EQ(hit->y + c.height * 0.5, 140);
    EXPECT_EQ(hit->owner.lock(), bird);
    int updates = 0;
    // The cap of 100 keeps a hit that never dies from hanging the test.
    while (hit->alive && updates < 100) {
        step();
        ++updates;
    }
    EXPECT_EQ(updates, c.updates);
    // A spent hit leaves its place in the group empty.
    EXPECT_EQ(match->attacks->members->size(), 1u);
    EXPECT_EQ(match->attacks->members->at(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Hits, AttackEffectTest,
                         ::testing::Values(HitCase{"FullShout", 1750, 84, 30},
                                           HitCase{"FifthShout", 350, 17, 6},
                                           HitCase{"FullDuck", 1750.0 / 6, 14, 5}),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

TEST_F(PlayerFixture, AHitFliesAtTheVelocityItWasGiven) {
    auto bird = addBird();
    match->addAttack(100, 200, feather::FePoint(600, 0), 1750, game::Reg::blue, bird);
    auto hit = match->attacks->members->at(0);
    EXPECT_EQ(hit->velocity->x, 600);
    EXPECT_EQ(hit->velocity->y, 0);
    const double x = hit->x;
    step();
    EXPECT_NEAR(hit->x, x + 600 * FRAME, 1e-9);
}

TEST_F(PlayerFixture, AHitNeverPushesItsOwnBirdButPushesAnotherOnce) {
    auto bird = addBird();
    auto other = addBird("keyboard", false);
    match->addAttack(100, 200, feather::FePoint(0, -1000), 1750, game::Reg::yellow, bird);
    auto hit = match->attacks->members->at(0);
    // Starting from rest, a push shows directly as the velocity.
    bird->velocity->set(0, 0);
    match->attackTouchPlayer(hit, bird);
    EXPECT_EQ(bird->velocity->y, 0);
    EXPECT_TRUE(hit->alive);
    other->velocity->set(0, 0);
    match->attackTouchPlayer(hit, other);
    EXPECT_EQ(other->velocity->y, -1000);
    // The first push spends the hit, which is why it pushes only once.
    EXPECT_FALSE(hit->alive);
}

} // namespace
} // namespace qvtest
