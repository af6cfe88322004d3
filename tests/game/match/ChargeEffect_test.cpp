/*
 * Tests of the speck that flies towards a charging bird: where it starts, how it closes in, and
 * what ends it. The fixture sets a bird charging, make() builds an effect from two chosen random
 * numbers, and the tests either call the effect's update by hand or add it to the match and step
 * that. The charge begun in the set-up has to last, since an effect whose bird no longer charges
 * dies on its next update.
 */
#include "tests/support/MatchHarness.h"

#include "engine/math/FeAngle.h"

namespace qvtest {
namespace {

class ChargeEffectTest : public PlayerFixture {
protected:
    std::shared_ptr<game::Player> bird;
    void SetUp() override {
        PlayerFixture::SetUp();
        bird = addBird();
        step();
        bird->set_angle(0);
        bird->tackle->charge();
    }
    void TearDown() override {
        bird.reset();
        PlayerFixture::TearDown();
    }
    std::shared_ptr<game::ChargeEffect> make(double u1, double u2) {
        // The effect draws its random numbers from this queue, so it must be filled before the
        // effect is built.
        random.queue = {u1, u2};
        feather::FePoint* m = bird->getMidpoint();
        auto effect = std::make_shared<game::ChargeEffect>(m->x, m->y, game::Reg::yellow, bird);
        m->put();
        return effect;
    }
};

TEST_F(ChargeEffectTest, TheSpeckStartsNinetyPixelsBehindTheBirdAndUnseen) {
    // u2 = 0.5 puts it straight behind a bird at angle 0: below it.
    auto effect = make(0.5, 0.5);
    EXPECT_DOUBLE_EQ(effect->startPoint->x, 90 * std::cos(M_PI / 2));
    EXPECT_DOUBLE_EQ(effect->startPoint->y, 90);
    EXPECT_DOUBLE_EQ(effect->endPoint->y, 15);
    EXPECT_EQ(effect->particle->alpha, 0);
    EXPECT_DOUBLE_EQ(effect->particle->angle, 90);
    EXPECT_EQ(effect->particle->frameWidth, 4);
    EXPECT_EQ(effect->length, 1);
}

TEST_F(ChargeEffectTest, TheSpeckClosesAGrowingShareOfTheWay) {
    auto effect = make(0, 0.5);
    feather::FePoint* m = bird->getMidpoint();
    // The bird is not stepped here, so the target stays put and every update can be measured
    // against the same height: the first closes 1% of the gap, the second 2% of the 99% left,
    // leaving 97.02%.
    const double targetY = m->y + effect->endPoint->y;
    m->put();
    double y = effect->particle->y;
    effect->update(FRAME);
    EXPECT_NEAR(effect->particle->y, y + (targetY - y) * 0.01, 1e-9);
    for (int k = 2; k <= 30; ++k) {
        y = effect->particle->y;
        effect->update(FRAME);
        EXPECT_NEAR(effect->particle->y, y + (targetY - y) * 0.01 * k, 1e-9) << "update " << k;
    }
}

TEST_F(ChargeEffectTest, EndingTheChargeKillsTheEffectBeforeTheSpeckMoves) {
    auto effect = make(0.3, 0.2);
    const double x = effect->particle->x, y = effect->particle->y;
    bird->tackle->cancel();
    effect->update(FRAME);
    EXPECT_FALSE(effect->alive);
    EXPECT_FALSE(effect->particle->alive);
    EXPECT_EQ(effect->particle->x, x);
    EXPECT_EQ(effect->particle->y, y);
}

TEST_F(ChargeEffectTest, TheFadeInEndsTheEffectAfterHalfASecond) {
    auto effect = make(0.3, 0.2);
    match->add(effect);
    bird->frameHold = true; // keep the bird from releasing or making more specks
    step(31);
    EXPECT_TRUE(effect->alive);
    EXPECT_GT(effect->particle->alpha, 0.9);
    step(1);
    EXPECT_FALSE(effect->alive);
}

} // namespace
} // namespace qvtest
