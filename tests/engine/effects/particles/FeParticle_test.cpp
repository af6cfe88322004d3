/*
 * Launches single particles by hand, without an emitter, and steps them through their lives to
 * check how age moves their properties between the two ends of each range. Most ranges add a share
 * of their span to the current value, so the tests set the property to its start themselves, while
 * colour is computed outright from the age. A particle that reaches its lifespan dies in that
 * update, still moves, and takes no further range step. The remaining tests cover relaunching
 * through reset and the return of pooled points on destruction.
 */
#include "engine/effects/particles/FeParticle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/objects/FeSpriteFixture.h"

namespace feather {
namespace {

class FeParticleTest : public qvtest::SpriteTest {
protected:
    // Particles are destroyed and released before the base fixture goes down, so none outlives the
    // cameras it was given.
    void TearDown() override {
        for (auto& p : made)
            p->destroy();
        made.clear();
        SpriteTest::TearDown();
    }
    // Launched by hand as an emitter would: reset at the origin, then its life and ranges set.
    std::shared_ptr<FeParticle> launched(double lifespan) {
        auto p = std::make_shared<FeParticle>();
        p->set_cameras(cameras);
        // A built particle does not exist until reset revives it. Reset keeps the lifespan, so a
        // test can set life and ranges afterwards in any order before the first update.
        p->reset(0, 0);
        p->lifespan = lifespan;
        made.push_back(p);
        return p;
    }
    // Owns the launched particles until TearDown, even when the test has dropped its own pointer.
    std::vector<std::shared_ptr<FeParticle>> made;
};

TEST_F(FeParticleTest, ABuiltParticleWaitsForItsLaunchWithEveryRangeActiveAndEqualEnded) {
    FeParticle p;
    EXPECT_FALSE(p.exists);
    EXPECT_EQ(p.lifespan, 0);
    EXPECT_EQ(p.age, 0);
    // The loop below dereferences these four ranges, so the test has to stop here if one of them
    // is empty.
    ASSERT_TRUE(p.velocityRange && p.scaleRange && p.dragRange && p.accelerationRange);
    for (const auto* range : {&*p.velocityRange, &*p.scaleRange, &*p.dragRange, &*p.accelerationRange}) {
        EXPECT_TRUE(range->active);
        // This compares the two points by identity and the next check by value. If both ends were
        // one shared point, setting the start would silently move the end as well.
        EXPECT_NE(range->start, range->end) << "each end is a point of its own";
        EXPECT_TRUE(range->start->equals(range->end));
    }
    EXPECT_EQ(p.scaleRange->start->x, 1);
    EXPECT_EQ(p.velocityRange->end->y, 0);
    EXPECT_TRUE(p.alphaRange->active);
    EXPECT_EQ(p.alphaRange->start, 1);
    EXPECT_EQ(uint32_t(p.colorRange->end), 0xFFFFFFFFu);
    EXPECT_TRUE(p.angularVelocityRange->active && p.elasticityRange->active);
    p.destroy();
}

// One range from `from` to `to`, read back after each frame of a 1 s life in quarter seconds.
struct AgeingCase {
    const char* name;
    // Sets both ends of the range and also the property itself. The range only adds steps to the
    // current value, so a property left elsewhere would run beside the expected line.
    std::function<void(FeParticle&, double from, double to)> set;
    std::function<double(FeParticle&)> read;
    double from, to;
};

class FeParticleAgeing : public FeParticleTest, public ::testing::WithParamInterface<AgeingCase> {};

TEST_P(FeParticleAgeing, ThreeQuarterStepsAndTheFourthFrameKillsWithoutAStep) {
    const AgeingCase& c = GetParam();
    auto p = launched(1);
    c.set(*p, c.from, c.to);
    // The life is 1 s and a frame 0.25 s, so a step is a quarter of the span. For velocityX from 0
    // to 100 the frames read 25, 50 and 75.
    const double step = (c.to - c.from) / 4;
    for (int frame = 1; frame <= 3; ++frame) {
        p->update(0.25);
        EXPECT_TRUE(p->alive) << frame;
        EXPECT_NEAR(c.read(*p), c.from + step * frame, 1e-9) << "frame " << frame;
    }
    // Age reaches the lifespan here, and the particle dies before the ranges are applied. The
    // value therefore stays at three quarters, such as 75 of 100, and never arrives at its end.
    p->update(0.25);
    EXPECT_FALSE(p->alive);
    EXPECT_FALSE(p->exists);
    EXPECT_NEAR(c.read(*p), c.from + step * 3, 1e-9) << "ends three quarters of the way";
    EXPECT_DOUBLE_EQ(p->age, 1);
}

// The cases cover rising, falling and sign-crossing spans: angularVelocity goes 30, 20, 10, scaleY
// goes 1.5, 2, 2.5, and accelerationY goes -10, 0, 10.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FeParticleAgeing,
    ::testing::Values(AgeingCase{"velocityX",
                                 [](FeParticle& p, double a, double b) {
                                     p.velocityRange->start->set(a, 0);
                                     p.velocityRange->end->set(b, 0);
                                     p.velocity->set(a, 0);
                                 },
                                 [](FeParticle& p) { return p.velocity->x; }, 0, 100},
                      AgeingCase{"angularVelocity",
                                 [](FeParticle& p, double a, double b) {
                                     p.angularVelocityRange->start = a;
                                     p.angularVelocityRange->end = b;
                                     p.angularVelocity = a;
                                 },
                                 [](FeParticle& p) { return p.angularVelocity; }, 40, 0},
                      AgeingCase{"scaleY",
                                 [](FeParticle& p, double a, double b) {
                                     // The x ends are equal, so y alone changes and the case shows
                                     // that the two axes are stepped separately.
                                     p.scaleRange->start->set(1, a);
                                     p.scaleRange->end->set(1, b);
                                     p.scale->set(1, a);
                                 },
                                 [](FeParticle& p) { return p.scale->y; }, 1, 3},
                      AgeingCase{"alpha",
                                 [](FeParticle& p, double a, double b) {
                                     p.alphaRange->start = a;
                                     p.alphaRange->end = b;
                                     p.set_alpha(a);
                                 },
                                 [](FeParticle& p) { return p.alpha; }, 1, 0},
                      AgeingCase{"dragX",
                                 [](FeParticle& p, double a, double b) {
                                     p.dragRange->start->set(a, 0);
                                     p.dragRange->end->set(b, 0);
                                     p.drag->set(a, 0);
                                 },
                                 [](FeParticle& p) { return p.drag->x; }, 0, 8},
                      AgeingCase{"accelerationY",
                                 [](FeParticle& p, double a, double b) {
                                     p.accelerationRange->start->set(0, a);
                                     p.accelerationRange->end->set(0, b);
                                     p.acceleration->set(0, a);
                                 },
                                 [](FeParticle& p) { return p.acceleration->y; }, -20, 20},
                      AgeingCase{"elasticity",
                                 [](FeParticle& p, double a, double b) {
                                     p.elasticityRange->start = a;
                                     p.elasticityRange->end = b;
                                     p.elasticity = a;
                                 },
                                 [](FeParticle& p) { return p.elasticity; }, 0, 1}),
    [](const ::testing::TestParamInfo<AgeingCase>& info) { return std::string(info.param.name); });

TEST_F(FeParticleTest, TheDyingFrameStillMovesAndThenTheParticleIsLeftAlone) {
    auto p = launched(0.5);
    // The velocity range is still equal-ended at 0, and such a range leaves the property alone, so
    // 100 stays in force: 0.25 s moves the particle by 25, and the dying frame by 25 more.
    p->velocity->set(100, 0);
    p->update(0.25);
    EXPECT_DOUBLE_EQ(p->x, 25);
    p->update(0.25);
    EXPECT_FALSE(p->exists);
    EXPECT_DOUBLE_EQ(p->x, 50) << "the particle moves in the frame it dies";
}

struct ColorCase {
    uint32_t from, to;
    double at; // seconds into a 1 s life
    uint32_t want;
};

class FeParticleColor : public FeParticleTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(FeParticleColor, ChannelsAreSetOutrightAndTruncated) {
    const ColorCase& c = GetParam();
    auto p = launched(1);
    p->colorRange->start = c.from;
    p->colorRange->end = c.to;
    // One update covers the whole time. The colour follows from the share of life passed, not from
    // the number of steps taken.
    p->update(c.at);
    EXPECT_EQ(p->color, c.want) << std::hex << p->color;
}

// All four channels, alpha included, are interpolated separately and cut to whole numbers. Halfway
// between 0x00 and 0xFF is 127.5, stored as 0x7F; three quarters of the way down from 0xFF is
// 63.75, stored as 0x3F.
INSTANTIATE_TEST_SUITE_P(Table, FeParticleColor,
                         ::testing::Values(ColorCase{0xFF000000u, 0xFFFFFFFFu, 0.5, 0xFF7F7F7Fu},
                                           ColorCase{0x00FF0000u, 0xFF00FF00u, 0.5, 0x7F7F7F00u},
                                           ColorCase{0xFF204060u, 0xFF204060u, 0.25, 0xFF204060u},
                                           ColorCase{0xFFFFFFFFu, 0xFF000000u, 0.75, 0xFF3F3F3Fu}));

TEST_F(FeParticleTest, AnEqualEndedColourRangeOverridesAnyOtherColourEveryFrame) {
    auto p = launched(1);
    p->colorRange->start = 0xFF112233u;
    p->colorRange->end = 0xFF112233u;
    // Other ranges skip their property when both ends are equal. Colour is written regardless, so
    // this value lasts only until the next update.
    p->set_color(0xFFABCDEFu);
    p->update(0.1);
    EXPECT_EQ(p->color, 0xFF112233u);
}

TEST_F(FeParticleTest, EqualEndedRangesLeaveTheirPropertiesAlone) {
    auto p = launched(1);
    // These values differ from the default ranges, whose ends are equal. A range that wrote its
    // value outright would pull velocity to 0 and scale to 1.
    p->velocity->set(7, 8);
    p->scale->set(2, 3);
    p->set_alpha(0.5);
    p->elasticity = 0.4;
    p->update(0.25);
    EXPECT_EQ(p->velocity->x, 7);
    EXPECT_EQ(p->velocity->y, 8);
    EXPECT_EQ(p->scale->x, 2);
    EXPECT_EQ(p->scale->y, 3);
    EXPECT_EQ(p->alpha, 0.5);
    EXPECT_EQ(p->elasticity, 0.4);
}

struct AlphaCase {
    const char* name;
    double startAlpha, from, to;
    // At most three entries make sense here, because the fourth quarter ends the 1 s life.
    std::vector<double> afterEachQuarter;
};

class FeParticleAlpha : public FeParticleTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(FeParticleAlpha, AStepPastALimitStopsThereAndTheNextStartsFromIt) {
    const AlphaCase& c = GetParam();
    auto p = launched(1);
    p->alphaRange->start = c.from;
    p->alphaRange->end = c.to;
    // The starting alpha is independent of the range's start, since the range contributes only its
    // step.
    p->set_alpha(c.startAlpha);
    for (size_t i = 0; i < c.afterEachQuarter.size(); ++i) {
        p->update(0.25);
        EXPECT_NEAR(p->alpha, c.afterEachQuarter[i], 1e-12) << "quarter " << i + 1;
    }
}

// In neverBelowZero the step is -0.25: 0.3 gives 0.05, then -0.2 is held at 0. In neverAboveOne
// the step is 0.5, and 1.5 is held at 1. In the last case the step is -0.2 and counts from the
// actual 0.9, not from the range's 0.8.
INSTANTIATE_TEST_SUITE_P(Table, FeParticleAlpha,
                         ::testing::Values(AlphaCase{"neverBelowZero", 0.3, 1, 0, {0.05, 0, 0}},
                                           AlphaCase{"neverAboveOne", 0, 0, 2, {0.5, 1, 1}},
                                           AlphaCase{"backDownFromTheLimit", 0.9, 0.8, 0.0, {0.7, 0.5, 0.3}}),
                         [](const ::testing::TestParamInfo<AlphaCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FeParticleTest, ALifespanOfZeroNeverDiesNorAgesAndKeepsItsStartValues) {
    auto p = launched(0);
    p->alphaRange->start = 1;
    p->alphaRange->end = 0;
    p->colorRange->start = 0xFF000000u;
    p->colorRange->end = 0xFFFFFFFFu;
    // Set by hand because the colour range is not applied to a particle with no lifespan.
    p->set_color(0xFF000000u);
    p->velocityRange->start->set(10, 0);
    p->velocityRange->end->set(90, 0);
    p->velocity->set(10, 0);
    // One hundred updates of 0.5 s make 50 s, which at a velocity of 10 carries the particle to x
    // 500.
    for (int i = 0; i < 100; ++i)
        p->update(0.5);
    EXPECT_TRUE(p->alive);
    EXPECT_TRUE(p->exists);
    EXPECT_EQ(p->age, 0);
    EXPECT_EQ(p->alpha, 1);
    EXPECT_EQ(p->color, 0xFF000000u);
    EXPECT_EQ(p->velocity->x, 10);
    EXPECT_DOUBLE_EQ(p->x, 500) << "it still moves";
    // Dividing by a lifespan of 0 would leave NaN here, and it would spread into each property
    // stepped from these two.
    EXPECT_FALSE(std::isnan(p->percent) || std::isnan(p->_delta));
}

TEST_F(FeParticleTest, ResetRevivesAndPlacesButKeepsWhatTheLastLifeLeft) {
    auto p = launched(1);
    p->scaleRange->start->set(1, 1);
    p->scaleRange->end->set(3, 3);
    p->set_alpha(0.25);
    p->set_color(0xFF00FF00u);
    p->scale->set(2, 2);
    p->elasticity = 0.7;
    p->drag->set(5, 6);
    p->velocity->set(30, 40);
    p->touching = FeObject::FLOOR;
    // Two seconds overrun the 1 s life, so no range is applied in this update. That is why the
    // green colour survives although the colour range is still white at both ends.
    p->update(2); // dies
    p->set_visible(false);
    ASSERT_FALSE(p->exists);

    p->reset(12, 34);
    EXPECT_TRUE(p->alive && p->exists && p->visible);
    EXPECT_EQ(p->age, 0);
    EXPECT_EQ(p->x, 12);
    // The previous position is moved along with the new one, so the jump to 12, 34 does not count
    // as movement.
    EXPECT_EQ(p->last->y, 34);
    EXPECT_EQ(p->velocity->x, 0);
    EXPECT_EQ(p->touching, FeObject::NONE);
    EXPECT_EQ(p->lifespan, 1);
    EXPECT_EQ(p->scaleRange->end->x, 3);
    // From here on the values come from the last life. Reset does not restore defaults, so whoever
    // relaunches a particle has to set what it wants changed.
    EXPECT_EQ(p->alpha, 0.25);
    EXPECT_EQ(p->color, 0xFF00FF00u);
    EXPECT_EQ(p->scale->x, 2);
    EXPECT_EQ(p->elasticity, 0.7);
    EXPECT_EQ(p->drag->y, 6);
}

TEST_F(FeParticleTest, DestroyGivesTheRangePointsBackAndEmptiesEveryRange) {
    // The pool is stocked first so that the particle takes its points from it. Points newly made
    // for an empty pool would lengthen it when handed back, and the comparison with the count
    // taken before would fail.
    FePoint::_pool().preAllocate(64);
    const int32_t free = FePoint::_pool().get_length();
    auto p = std::make_shared<FeParticle>();
    p->destroy();
    EXPECT_FALSE(p->velocityRange || p->angularVelocityRange || p->scaleRange || p->alphaRange ||
                 p->colorRange || p->dragRange || p->accelerationRange || p->elasticityRange);
    EXPECT_EQ(FePoint::_pool().get_length(), free) << "every point it took is free again";
    p->update(0.1); // destroyed: inert
    p->destroy();   // and a second destroy changes nothing
    // Giving the same points back twice would push this count above the first reading.
    EXPECT_EQ(FePoint::_pool().get_length(), free);
}

TEST_F(FeParticleTest, AParticleDroppedWithoutDestroyStillGivesItsPointsBack) {
    FePoint::_pool().preAllocate(64);
    const int32_t free = FePoint::_pool().get_length();
    { FeParticle p; }
    // The particle was a local of the inner block, so its destructor alone returned the points.
    EXPECT_EQ(FePoint::_pool().get_length(), free);
}

} // namespace
} // namespace feather
