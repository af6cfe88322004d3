/*
 * Runs emitters through start, update and kill, and checks when particles are launched, which
 * group member is used and what a launch draws from the random generator. Launches are counted by
 * a particle class that raises a shared counter, which the fixture clears before each test. Random
 * draws are counted by seeding the global generator just before a launch and comparing its state
 * with that of a second generator advanced by a known number of draws. The particle's own stepping
 * is left aside; the interest here is in the values it receives at launch and in how the group
 * grows, is reused and ends.
 */
#include "engine/effects/particles/FeTypedEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/objects/FeSpriteFixture.h"
#include "tests/support/AllocationCounter.h"

namespace feather {
namespace {

// Kept outside the fixture because the emitter builds the particles from their class, which gives
// them no reference to the running test.
int emitterTestLaunches = 0;

// Counts its launches, so a test sees every emitParticle that reached a particle.
class CountedParticle : public FeParticle {
public:
    void onEmit() override { ++emitterTestLaunches; }
};

// A class of the group's type that cannot be built without arguments.
class UnbuildableParticle : public FeParticle {
public:
    // Declaring this constructor removes the default one, so the emitter's attempt to build the
    // class yields nothing.
    explicit UnbuildableParticle(int) {}
};

using Emitter = FeTypedEmitter<FeParticle>;

class FeTypedEmitterTest : public qvtest::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // The counter outlives a test, so without this line launches would carry over into the
        // next.
        emitterTestLaunches = 0;
    }
    void TearDown() override {
        for (auto& e : emitters)
            e->destroy();
        emitters.clear();
        SpriteTest::TearDown();
    }
    // A size of 0 leaves the group without a limit. The particle class is set before any member is
    // made, so that the particles built later are the counting kind.
    std::shared_ptr<Emitter> emitter(double x = 0, double y = 0, int32_t size = 0) {
        auto e = std::make_shared<Emitter>(x, y, size);
        e->particleClass = FeBasicClass::of<CountedParticle>();
        emitters.push_back(e);
        return e;
    }
    static int living(Emitter& e) {
        int n = 0;
        // Removed members leave an empty slot that still counts in the length, hence the null
        // check.
        for (int32_t i = 0; i < e.length; ++i)
            if (auto m = (*e.members)[static_cast<size_t>(i)]; m && m->exists && m->alive) ++n;
        return n;
    }
    // Dereferences without a check: the caller has to know that this slot is filled.
    static FeParticle& member(Emitter& e, int i) { return *(*e.members)[static_cast<size_t>(i)]; }
    // The generator's state after `draws` draws from `seed`.
    static double afterDraws(int32_t seed, int draws) {
        // With the same seed, two generators have the same state after the same number of draws.
        // Comparing states therefore counts the draws without looking at the values drawn.
        FeRandom r(seed);
        for (int i = 0; i < draws; ++i)
            r.generate();
        return r.internalSeed;
    }
    std::vector<std::shared_ptr<Emitter>> emitters;
};

TEST_F(FeTypedEmitterTest, ABuiltEmitterIsNeitherUpdatedNorDrawnUntilStarted) {
    auto e = emitter(10, 20, 4);
    EXPECT_FALSE(e->exists);
    EXPECT_FALSE(e->emitting);
    EXPECT_EQ(e->maxSize, 4);
    EXPECT_EQ(e->x, 10);
    EXPECT_EQ(e->y, 20);
    EXPECT_EQ(e->frequency, 0.1);
    EXPECT_EQ(e->launchMode, FeEmitterMode::CIRCLE);
    EXPECT_EQ(e->lifespan->min, 3);
    EXPECT_EQ(e->launchAngle->min, -180);
    EXPECT_EQ(e->speed->end.max, 100);
    EXPECT_EQ(e->velocity->start.min->x, -100);
    EXPECT_EQ(e->allowCollisions, 0);
    // The constructor leaves the emitter not existing; start is what makes it exist and emit.
    e->start(false);
    EXPECT_TRUE(e->exists && e->visible && e->emitting);
}

TEST_F(FeTypedEmitterTest, AContinuousRunLaunchesOnlyOnceTheTimerExceedsTheFrequency) {
    auto e = emitter();
    e->start(false, 0.5);
    std::vector<int> launches;
    for (int i = 0; i < 7; ++i) {
        e->update(0.25);
        launches.push_back(emitterTestLaunches);
    }
    EXPECT_EQ(launches, (std::vector<int>{0, 0, 1, 1, 2, 2, 3}));
}

TEST_F(FeTypedEmitterTest, AFrequencyOfZeroLaunchesOnePerUpdateAndAQuantityEndsTheRun) {
    auto e = emitter();
    e->start(false, 0, 3);
    // A frequency of 0 cannot be worked off by subtracting it from the timer, so five seconds
    // still count as one launch.
    e->update(5.0);
    EXPECT_EQ(emitterTestLaunches, 1) << "however long the update";
    e->update(0.01);
    EXPECT_TRUE(e->emitting);
    e->update(0.01);
    EXPECT_EQ(emitterTestLaunches, 3);
    EXPECT_FALSE(e->emitting);
    // With its quantity used up the emitter stays in existence and waits for its particles to live
    // out their time.
    EXPECT_TRUE(e->_waitForKill);
    EXPECT_EQ(e->_quantity, 0);
    e->update(0.01);
    EXPECT_EQ(emitterTestLaunches, 3);
}

TEST_F(FeTypedEmitterTest, ALongFirstUpdateLaunchesPastTheQuantityAndTheRunEndsAfterIt) {
    auto e = emitter();
    e->start(false, 0.5, 3);
    // The timer falls by 0.5 per launch while it exceeds 0.5: 2.75, 2.25, 1.75, 1.25, 0.75, then
    // 0.25. That makes five launches, as the quantity of 3 does not cut the catch-up short within
    // one update.
    e->update(2.75);
    EXPECT_EQ(emitterTestLaunches, 5) << "the timer falls from 2.75 to 0.25";
    EXPECT_DOUBLE_EQ(e->_timer, 0.25);
    EXPECT_FALSE(e->emitting);
    e->update(1.0);
    EXPECT_EQ(emitterTestLaunches, 5);
}

struct ExplosionCase {
    const char* name;
    int32_t groupSize;
    int32_t quantity;
    // The number expected from the first update, and also the number of members left living after
    // it.
    int launched;
};

class FeTypedEmitterExplosion : public FeTypedEmitterTest,
                                public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(FeTypedEmitterExplosion, LaunchesAtMostTheGroupInTheFirstUpdateAndFinishes) {
    const ExplosionCase& c = GetParam();
    auto e = emitter();
    // Fills the group with waiting particles beforehand, since an explosion is measured by the
    // size the group has when it goes off.
    e->makeParticles(2, 2, 0xFFFFFFFFu, c.groupSize);
    e->start(true, 0.1, c.quantity);
    EXPECT_EQ(emitterTestLaunches, 0) << "never inside start";
    e->update(0.1);
    EXPECT_EQ(emitterTestLaunches, c.launched);
    EXPECT_EQ(living(*e), c.launched);
    EXPECT_FALSE(e->emitting);
    EXPECT_TRUE(e->_waitForKill);
    EXPECT_EQ(e->length, c.groupSize) << "nothing built: every launch found a free member";
}

// A quantity of 0 or below means the whole group, 4 of 6 launches four, and 50 is held to the 6
// there are. An empty group launches nothing even when 5 are asked for.
INSTANTIATE_TEST_SUITE_P(
    Table, FeTypedEmitterExplosion,
    ::testing::Values(ExplosionCase{"wholeGroup", 6, 0, 6}, ExplosionCase{"part", 6, 4, 4},
                      ExplosionCase{"moreThanTheGroup", 6, 50, 6}, ExplosionCase{"negative", 6, -2, 6},
                      ExplosionCase{"emptyGroup", 0, 5, 0}),
    [](const ::testing::TestParamInfo<ExplosionCase>& info) { return std::string(info.param.name); });

TEST_F(FeTypedEmitterTest, ExplodingALivingUnboundedGroupDoublesIt) {
    auto e = emitter();
    e->makeParticles(2, 2, 0xFFFFFFFFu, 3);
    e->start(true);
    e->update(0.1);
    ASSERT_EQ(living(*e), 3);
    // The three particles still live, so there is no dead one to reuse and each launch builds a
    // new member. If the length were read again during the launches, the group would keep running
    // ahead of the loop.
    e->start(true);
    e->update(0.1);
    EXPECT_EQ(e->length, 6) << "the count is taken before the launches";
    EXPECT_EQ(living(*e), 6);
}

TEST_F(FeTypedEmitterTest, AnExplosionKillsTheEmitterOnceTheLongestLifeHasPassed) {
    auto e = emitter();
    e->makeParticles(2, 2, 0xFFFFFFFFu, 2);
    e->start(true);
    e->update(0.5); // explodes
    // Six updates of 0.5 s reach 3 s, exactly the default longest life, which is not enough: the
    // wait has to exceed it. The seventh makes 3.5 and kills the emitter.
    for (int i = 1; i <= 6; ++i) {
        e->update(0.5);
        EXPECT_TRUE(e->exists) << "update " << i << " after the explosion";
    }
    // Read before the last update, to show that the emitter is killed without passing the frame on
    // to its particles.
    const double age = member(*e, 0).age;
    e->update(0.5);
    EXPECT_FALSE(e->exists);
    EXPECT_FALSE(e->alive);
    EXPECT_FALSE(member(*e, 0).exists);
    EXPECT_EQ(member(*e, 0).age, age) << "the particles are not updated in that frame";
}

TEST_F(FeTypedEmitterTest, WithoutAPositiveLongestLifeTheEmitterWaitsForever) {
    auto e = emitter();
    e->lifespan->set(0);
    e->makeParticles(2, 2, 0xFFFFFFFFu, 2);
    e->start(true);
    // A hundred seconds pass without an end, because the wait is compared with the longest life
    // only when that is above 0.
    for (int i = 0; i < 200; ++i)
        e->update(0.5);
    EXPECT_TRUE(e->exists);
    EXPECT_TRUE(e->_waitForKill);
    EXPECT_EQ(living(*e), 2) << "particles of lifespan 0 never die";
}

TEST_F(FeTypedEmitterTest, KillEndsARunAndTheNextStartAddsItsQuantityToWhatWasLeft) {
    auto e = emitter();
    // One launch per update keeps the count exact.
    e->start(false, 0, 5);
    for (int i = 0; i < 3; ++i)
        e->update(0.1);
    ASSERT_EQ(emitterTestLaunches, 3);
    e->kill();
    EXPECT_FALSE(e->emitting);
    EXPECT_FALSE(e->exists);
    EXPECT_EQ(living(*e), 0);
    emitterTestLaunches = 0;
    e->start(false, 0, 5);
    // The three launches made before the kill did not lower the stored quantity, so the new 5 is
    // added to the old 5. The run then makes all ten launches.
    EXPECT_EQ(e->_quantity, 10);
    // The limit of 100 keeps the test from looping forever should the run fail to end.
    while (e->emitting && emitterTestLaunches < 100)
        e->update(0.1);
    EXPECT_EQ(emitterTestLaunches, 10);
}

TEST_F(FeTypedEmitterTest, ADefaultLaunchTakesThreeDrawsAndCentresTheParticle) {
    auto e = emitter(100, 50);
    e->makeParticles(4, 6, 0xFFFFFFFFu, 1);
    // Replaced right before the launch, so that the draws counted next belong to the launch alone.
    FeG::random = std::make_shared<FeRandom>(777);
    e->emitParticle();
    EXPECT_EQ(FeG::random->internalSeed, afterDraws(777, 3)) << "launch angle, start speed, end speed";
    FeParticle& p = member(*e, 0);
    // The particle is 4 by 6 and the emitter at 100, 50, so centring gives 100 - 2 = 98 and 50 - 3
    // = 47.
    EXPECT_EQ(p.x, 98);
    EXPECT_EQ(p.y, 47);
    EXPECT_EQ(p.lifespan, 3);
    // The particle flies along the drawn direction; the end speed lies on the same line.
    const double vx = p.velocity->x, vy = p.velocity->y;
    const double ex = p.velocityRange->end->x, ey = p.velocityRange->end->y;
    // The cross product of start and end velocity is 0 when both lie on one line, whichever angle
    // was drawn.
    EXPECT_NEAR(vx * ey - vy * ex, 0, 1e-9);
    EXPECT_LE(std::hypot(vx, vy), 100);
    EXPECT_FALSE(p.alphaRange->active);
    EXPECT_FALSE(p.scaleRange->active);
    EXPECT_FALSE(p.colorRange->active);
    EXPECT_EQ(p.color, 0xFFFFFFFFu);
}

TEST_F(FeTypedEmitterTest, AnAreaDrawsThePositionAndSquareModeDrawsFourVelocities) {
    auto e = emitter(0, 0);
    e->makeParticles(2, 2, 0xFFFFFFFFu, 1);
    // An area adds two draws, one for each axis, to the four for the start and end velocities.
    e->setSize(10, 10);
    e->launchMode = FeEmitterMode::SQUARE;
    FeG::random = std::make_shared<FeRandom>(5);
    e->emitParticle();
    EXPECT_EQ(FeG::random->internalSeed, afterDraws(5, 6)) << "four velocities and the position";
    FeParticle& p = member(*e, 0);
    EXPECT_EQ(p.velocity->x, p.velocityRange->start->x);
    // The drawn x lies between 0 and 10, and centring the particle of width 2 takes off 1, which
    // gives -1 to 9.
    EXPECT_GE(p.x, -1);
    EXPECT_LE(p.x, 9);
}

TEST_F(FeTypedEmitterTest, CircleModeWithoutALaunchAngleFliesAlongTheXAxis) {
    auto e = emitter();
    e->makeParticles(2, 2, 0xFFFFFFFFu, 5);
    // With no angle to turn it, the drawn speed of 0 to 100 goes into x and y stays exactly 0.
    e->launchAngle->active = false;
    e->velocity->set(500, 500, 600, 600); // ignored in this mode
    e->start(true);
    e->update(0.01);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(member(*e, i).velocityRange->start->y, 0);
        EXPECT_GE(member(*e, i).velocityRange->start->x, 0);
        EXPECT_LE(member(*e, i).velocityRange->start->x, 100);
    }
}

TEST_F(FeTypedEmitterTest, SquareModeIgnoresSpeedAndLaunchAngle) {
    auto e = emitter();
    e->makeParticles(2, 2, 0xFFFFFFFFu, 1);
    e->launchMode = FeEmitterMode::SQUARE;
    // Lower and upper bounds are the same at both ends, so the result is fixed at 3, 4 for the
    // start and 5, 6 for the end. The far larger speed below would show up at once if it were
    // used.
    e->velocity->set(3, 4, 3, 4, 5, 6, 5, 6);
    e->speed->set(1000, 2000);
    e->emitParticle();
    FeParticle& p = member(*e, 0);
    EXPECT_EQ(p.velocity->x, 3);
    EXPECT_EQ(p.velocity->y, 4);
    EXPECT_EQ(p.velocityRange->end->x, 5);
    EXPECT_TRUE(p.velocityRange->active);
}

TEST_F(FeTypedEmitterTest, RangesAreInactiveWhenTheirDrawsAreEqual) {
    auto e = emitter();
    e->makeParticles(2, 2, 0xFFFFFFFFu, 1);
    e->launchMode = FeEmitterMode::SQUARE;
    e->velocity->set(3, 4, 3, 4, 3 + 5e-8, 4, 3 + 5e-8, 4); // within 1e-7: equal points
    e->alpha->set(0.5, 0.5, 0.5 + 5e-8, 0.5 + 5e-8);        // numbers compare exactly
    // Clearly different ends, as a contrast to the tiny gaps above. The same gap of 5e-8 switches
    // the velocity range off but leaves the alpha range on.
    e->scale->set(1, 1, 1, 1, 2, 2, 2, 2);
    e->emitParticle();
    FeParticle& p = member(*e, 0);
    EXPECT_FALSE(p.velocityRange->active);
    EXPECT_TRUE(p.alphaRange->active);
    EXPECT_TRUE(p.scaleRange->active);
    EXPECT_EQ(p.alpha, 0.5);
}

TEST_F(FeTypedEmitterTest, KeepingTheScaleRatioNeverDrawsTheYBounds) {
    auto e = emitter();
    e->makeParticles(2, 2, 0xFFFFFFFFu, 1);
    // Without a launch angle, and with a single speed on the next line, the velocity takes no
    // draws. The two that remain belong to the scale.
    e->launchAngle->active = false;
    e->speed->set(10);
    // The y bounds from 5 to 9 do not overlap the x bounds from 1 to 4, so a y value drawn for
    // itself could not equal x.
    e->scale->set(1, 5, 2, 9, 3, 7, 4, 8);
    e->keepScaleRatio = true;
    FeG::random = std::make_shared<FeRandom>(99);
    e->emitParticle();
    EXPECT_EQ(FeG::random->internalSeed, afterDraws(99, 2)) << "only the start and end x";
    FeParticle& p = member(*e, 0);
    EXPECT_EQ(p.scaleRange->start->x, p.scaleRange->start->y);
    EXPECT_EQ(p.scaleRange->end->x, p.scaleRange->end->y);
    EXPECT_EQ(p.scale->y, p.scaleRange->start->x);
}

TEST_F(FeTypedEmitterTest, AngularVelocityFromTheAngleBoundsAndAnEndlessLifeDoesNotTurn) {
    auto e = emitter();
    e->makeParticles(2, 2, 0xFFFFFFFFu, 2);
    e->ignoreAngularVelocity = true;
    // Turning from 10 to 70 within a life of 2 s needs (70 - 10) / 2 = 30 per second. That rate is
    // constant, so the range has nothing to step and is inactive.
    e->angle->set(10, 10, 70, 70);
    e->lifespan->set(2);
    e->emitParticle();
    EXPECT_DOUBLE_EQ(member(*e, 0).angularVelocity, 30);
    EXPECT_FALSE(member(*e, 0).angularVelocityRange->active);
    EXPECT_EQ(member(*e, 0).angle, 10);
    e->lifespan->set(0);
    e->emitParticle();
    // A life of 0 gives no time to divide by, so the rate is 0. The first particle still lives,
    // which is why this launch lands in the second slot.
    EXPECT_EQ(member(*e, 1).angularVelocity, 0);
}

TEST_F(FeTypedEmitterTest, ABoundedGroupRelaunchesItsFirstMemberWhileItStillLives) {
    auto e = emitter(0, 0, 2);
    e->lifespan->set(100);
    for (int i = 0; i < 2; ++i)
        e->emitParticle();
    ASSERT_EQ(e->length, 2);
    ASSERT_EQ(living(*e), 2);
    // A mark that only a relaunch clears: an age of 0 afterwards shows which member was taken.
    member(*e, 0).age = 42;
    e->emitParticle();
    EXPECT_EQ(e->length, 2) << "never beyond its limit";
    EXPECT_EQ(member(*e, 0).age, 0) << "the first member, launched anew";
    EXPECT_EQ(emitterTestLaunches, 3);
}

TEST_F(FeTypedEmitterTest, WithoutALimitDeadParticlesAreReusedAndTheGroupGrowsOnlyForTheLiving) {
    auto e = emitter();
    e->lifespan->set(0.25);
    e->start(false, 0.1);
    for (int i = 0; i < 40; ++i)
        e->update(0.1);
    // Each particle lives 0.25 s and one is launched every 0.1 s: never more than three at once.
    EXPECT_LE(e->length, 3);
    // In the first of the 40 updates the timer only equals the frequency. From the second on one
    // particle leaves per update, which makes 39.
    EXPECT_EQ(emitterTestLaunches, 39);
}

TEST_F(FeTypedEmitterTest, ARunningEmitterAllocatesNothingOnceItsParticlesAreMade) {
    auto e = emitter();
    e->makeParticles(2, 2, 0xFFFFFFFFu, 20);
    e->lifespan->set(0.5);
    e->alpha->set(1, 1, 0, 0);
    e->color->set(0xFF000000u, 0xFFFFFFFFu);
    e->start(false, 0.05);
    // A warm-up, so that one-time allocations are over before the counter starts. At 20 launches a
    // second and a life of 0.5 s about ten particles live at once, well within the 20 made.
    for (int i = 0; i < 30; ++i)
        e->update(0.1);
    qvtest::AllocationCounter counter;
    for (int i = 0; i < 60; ++i)
        e->update(0.1);
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(e->length, 20) << "dead particles were launched again";
}

TEST_F(FeTypedEmitterTest, AClassThatBuildsNothingLaunchesNothing) {
    auto e = emitter();
    e->particleClass = FeBasicClass::of<UnbuildableParticle>();
    // With a frequency of 0 the next update does attempt a launch, so the empty group shows that a
    // failed build adds no member.
    e->start(false, 0);
    e->update(0.1);
    EXPECT_EQ(e->length, 0);
    e->makeParticles(2, 2, 0xFFFFFFFFu, 3);
    EXPECT_EQ(e->length, 0);
    auto bounded = emitter(0, 0, 2);
    bounded->makeParticles(2, 2, 0xFFFFFFFFu, 2);
    bounded->remove((*bounded->members)[0]); // an empty slot in a full group
    // The group is at its limit, so the two launches go round the existing slots. One meets the
    // empty slot and the other the remaining particle, which gives a count of 1.
    bounded->emitParticle();
    bounded->emitParticle();
    EXPECT_EQ(emitterTestLaunches, 1) << "the empty slot launches nothing";
}

struct FocusCase {
    double width;
    double wantX; // for a midpoint at x = 100
};

class FeTypedEmitterFocus : public FeTypedEmitterTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FeTypedEmitterFocus, CentresOnTheMidpointByHalfTheTruncatedSize) {
    auto e = emitter();
    // The midpoint is 90 + 20 / 2 = 100 and 40 + 10 / 2 = 45. With a height of 0, y stays at 45.
    FeObject target(90, 40, 20, 10);
    e->setSize(GetParam().width, 0);
    e->focusOn(&target);
    EXPECT_EQ(e->x, GetParam().wantX);
    EXPECT_EQ(e->y, 45);
}

// The size is cut to a whole number and its half rounded down: 5.9 becomes 5, then 2, giving 98. A
// width of -3 halves to -2, giving 102.
INSTANTIATE_TEST_SUITE_P(Table, FeTypedEmitterFocus,
                         ::testing::Values(FocusCase{5, 98}, FocusCase{5.9, 98}, FocusCase{-3, 102},
                                           FocusCase{0, 100}, FocusCase{4, 98}));

TEST_F(FeTypedEmitterTest, SolidIsTheCollisionFlagsSeenAsOne) {
    auto e = emitter();
    EXPECT_FALSE(e->get_solid());
    e->set_solid(true);
    EXPECT_EQ(e->allowCollisions, 0x1111);
    // A single flag is enough for solid to read as true. The particle receives this exact pattern,
    // not the full set that set_solid(true) writes.
    e->allowCollisions = 0x0100;
    EXPECT_TRUE(e->get_solid());
    e->makeParticles(2, 2, 0xFFFFFFFFu, 1);
    e->emitParticle();
    EXPECT_EQ(member(*e, 0).allowCollisions, 0x0100) << "the flags follow solid onto the particle";
    e->set_solid(false);
    EXPECT_EQ(e->allowCollisions, 0);
}

TEST_F(FeTypedEmitterTest, LoadedParticlesLimitTheGroupAndShowADrawnFrame) {
    auto e = emitter();
    // The members are made at once but wait unlaunched. Here the quantity also becomes the group's
    // limit, whereas a group filled by makeParticles can still grow.
    e->loadParticles(std::string("strip.png"), 5, 16, true);
    EXPECT_EQ(e->maxSize, 5);
    EXPECT_EQ(e->length, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(member(*e, i).exists);
        EXPECT_EQ(member(*e, i).frameWidth, 16) << "cut in frames as a strip";
    }
}

TEST_F(FeTypedEmitterTest, ADestroyedEmitterIsInert) {
    auto e = emitter();
    e->makeParticles(2, 2, 0xFFFFFFFFu, 2);
    e->start(true);
    // Destroyed between start and the first update, with an explosion still due. Neither the
    // update nor a direct launch may reach a particle after this, and TearDown destroys the
    // emitter once more.
    e->destroy();
    EXPECT_EQ(e->velocity, nullptr);
    EXPECT_FALSE(e->lifespan.has_value());
    e->update(0.1);
    e->emitParticle();
    EXPECT_EQ(emitterTestLaunches, 0);
}

} // namespace
} // namespace feather
