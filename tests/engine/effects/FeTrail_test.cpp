/*
 * Drives a trail of sprite copies by hand, one update at a time, and reads the copies back through
 * get_members to check when a record is taken, what it holds and which copies it brings into
 * existence. The fixture builds the targets and trails, keeps the trails in one list and destroys
 * them before the base fixture goes down. Most tests build a trail on a target, then alternate
 * updates with changes to that target, so the order of the two decides which position, frame or
 * scale a record holds. Two parameterised suites cover the delay between records and the fade from
 * copy to copy.
 */
#include "engine/effects/FeTrail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/objects/FeSprite.h"
#include "tests/engine/objects/FeSpriteFixture.h"

namespace feather {
namespace {

class FeTrailTest : public qvtest::SpriteTest {
protected:
    // Trails go before the base fixture, so none outlives what SpriteTest::TearDown takes down. A
    // test may have destroyed its trail already, so destroy has to bear being called again here.
    void TearDown() override {
        for (auto& trail : trails)
            trail->destroy();
        trails.clear();
        SpriteTest::TearDown();
    }

    // The strip is cut into 16 by 16 frames. Later checks depend on that: frame indexes 2 and 3
    // must exist, and the origin of 8 is half a frame.
    std::shared_ptr<FeSprite> bird(double x = 100, double y = 50) {
        auto s = sprite(x, y);
        s->loadGraphic(std::string("strip.png"), true, 16, 16);
        return s;
    }
    // An empty graphic makes the copies take the target's own frames. The trail is also stored in
    // the fixture's list, so it lives until TearDown even after the test lets go of it.
    std::shared_ptr<FeTrail> trail(const std::shared_ptr<FeSprite>& target,
                                   const FeGraphicSource& graphic = {}, int32_t length = 10,
                                   int32_t delay = 3, double alpha = 0.4, double difference = 0.05) {
        auto t = std::make_shared<FeTrail>(target, graphic, length, delay, alpha, difference);
        trails.push_back(t);
        return t;
    }
    // The flags come in member order, which is newest record first, so a partly filled trail reads
    // as true values followed by false ones.
    static std::vector<bool> existing(FeTrail& t) {
        std::vector<bool> list;
        for (const auto& copy : *t.get_members())
            list.push_back(copy->exists);
        return list;
    }
    // Each record lets one more copy exist: the records held, as the copies show them.
    static int records(FeTrail& t) {
        const auto list = existing(t);
        return static_cast<int>(std::count(list.begin(), list.end(), true));
    }
    std::vector<std::shared_ptr<FeTrail>> trails;
};

TEST_F(FeTrailTest, WithoutLengthItMakesNoCopiesAndNeverRecords) {
    auto t = trail(bird(), {}, 0, 0);
    EXPECT_EQ(t->get_length(), 0);
    for (int i = 0; i < 5; ++i)
        t->update(1.0 / 60);
    // The counter runs on for all five updates although there is no copy to place, while the list
    // of positions stays empty.
    EXPECT_EQ(t->_counter, 5);
    EXPECT_TRUE(t->_recentPositions.empty());
}

struct DelayCase {
    const char* name;
    int32_t delay;
    // The length of this list also sets how many updates the test runs, one per entry.
    std::vector<int> recordCounts; // records held after updates 1, 2, 3, ...
};

class FeTrailDelayTest : public FeTrailTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(FeTrailDelayTest, RecordsOnEveryDelayedUpdate) {
    auto target = bird();
    auto t = trail(target, {}, 10, GetParam().delay);
    std::vector<int> counts;
    for (size_t i = 0; i < GetParam().recordCounts.size(); ++i) {
        // The records are counted after every update rather than once at the end, so a record
        // taken one update early or late shows up in the list.
        t->update(1.0 / 60);
        counts.push_back(records(*t));
    }
    EXPECT_EQ(counts, GetParam().recordCounts);
}

// With a delay of 3 the records fall on updates 3, 6 and 9, which gives 0, 0, 1, 1, 1, 2, 2, 2, 3.
// Delays of 0 and -2 act like a delay of 1: a record on each update.
INSTANTIATE_TEST_SUITE_P(
    Delays, FeTrailDelayTest,
    ::testing::Values(DelayCase{"Three", 3, {0, 0, 1, 1, 1, 2, 2, 2, 3}}, DelayCase{"One", 1, {1, 2, 3, 4}},
                      DelayCase{"Zero", 0, {1, 2, 3, 4}}, DelayCase{"Negative", -2, {1, 2, 3}}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

// Each record lets one more copy exist; the copies stand where the target drew itself, newest first.
TEST_F(FeTrailTest, CopiesFollowTheTargetNewestFirst) {
    auto target = bird(100, 50);
    // A record holds the position less this offset, so a target at 100, 50 is recorded at 96, 48.
    target->offset->set(4, 2);
    auto t = trail(target, {}, 3, 1);
    EXPECT_EQ(existing(*t), (std::vector<bool>{false, false, false}));
    for (int step = 1; step <= 2; ++step) {
        // The update comes before the move, so a record holds where the target stood at the end of
        // the previous step. Step 1 records x 100 and step 2 records x 110; with the offset of 4
        // the copies stand at 106 and 96.
        t->update(1.0 / 60);
        target->setPosition(100 + 10 * step, 50 + step);
    }
    EXPECT_EQ(existing(*t), (std::vector<bool>{true, true, false}));
    EXPECT_EQ((*t->get_members())[0]->x, 106);
    EXPECT_EQ((*t->get_members())[0]->y, 49);
    EXPECT_EQ((*t->get_members())[1]->x, 96);
    // Three more records at x 120, 130 and 140 overfill a trail of length 3, so the two oldest
    // drop out. The target itself ends at 150, a position that no record has seen yet.
    for (int step = 3; step <= 5; ++step) {
        t->update(1.0 / 60);
        target->setPosition(100 + 10 * step, 50 + step);
    }
    EXPECT_EQ(existing(*t), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(records(*t), 3);
    EXPECT_EQ((*t->get_members())[0]->x, 136); // target at 140 with offset 4
    EXPECT_EQ((*t->get_members())[1]->x, 126);
    EXPECT_EQ((*t->get_members())[2]->x, 116);
}

struct FadeCase {
    const char* name;
    double alpha;
    double difference;
    int32_t length;
    std::vector<double> visibleAlphas; // the copies made with a positive alpha, in order
};

class FeTrailFadeTest : public FeTrailTest, public ::testing::WithParamInterface<FadeCase> {};

// Copies at or below alpha 0 are killed when made: they never draw.
TEST_P(FeTrailFadeTest, EachCopyIsFainterThanTheOneBefore) {
    const FadeCase& c = GetParam();
    // The delay plays no part here: alphas are fixed when the copies are made, so the test reads
    // them without a single update.
    auto t = trail(bird(), std::string("tall.png"), c.length, 0, c.alpha, c.difference);
    ASSERT_EQ(t->get_length(), c.length);
    for (int32_t i = 0; i < c.length; ++i) {
        const auto& copy = (*t->get_members())[static_cast<size_t>(i)];
        // Copies past the end of the list are those whose alpha would have fallen to 0 or below.
        if (static_cast<size_t>(i) < c.visibleAlphas.size()) {
            EXPECT_NEAR(copy->alpha, c.visibleAlphas[static_cast<size_t>(i)], 1e-9) << i;
            EXPECT_TRUE(copy->alive) << i;
        } else {
            // A computed alpha below 0 is stored as exactly 0, hence the exact comparison.
            EXPECT_EQ(copy->alpha, 0) << i;
            EXPECT_FALSE(copy->alive) << i;
        }
        EXPECT_FALSE(copy->get_solid()) << i;
    }
}

// Large steps through 0.5, 0.35, 0.2 and 0.05; the fifth would be -0.1, so copies 5 to 15 are
// dead. Small starts at 0.01 and its second copy would be -0.12, which leaves a single living
// copy.
INSTANTIATE_TEST_SUITE_P(Fades, FeTrailFadeTest,
                         ::testing::Values(FadeCase{"Large", 0.5, 0.15, 15, {0.5, 0.35, 0.2, 0.05}},
                                           FadeCase{"Small", 0.01, 0.13, 20, {0.01}}),
                         [](const ::testing::TestParamInfo<FadeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FeTrailTest, IncreaseLengthContinuesTheFade) {
    auto t = trail(bird(), {}, 2, 0, 0.5, 0.1);
    // Zero and negative amounts leave the length as it is; the trail does not shrink this way.
    t->increaseLength(0);
    t->increaseLength(-3);
    EXPECT_EQ(t->get_length(), 2);
    t->increaseLength(2);
    EXPECT_EQ(t->get_length(), 4);
    ASSERT_EQ(t->get_length(), 4);
    // The new copies go on from the old ones: 0.5 and 0.4 are there already, so the third gets 0.3
    // and the fourth 0.2. They stay hidden until a record reaches them.
    EXPECT_NEAR((*t->get_members())[2]->alpha, 0.3, 1e-9);
    EXPECT_NEAR((*t->get_members())[3]->alpha, 0.2, 1e-9);
    EXPECT_FALSE((*t->get_members())[3]->exists);
}

TEST_F(FeTrailTest, CopiesTakeTheTargetsFramesAndFlipsOnlyWithoutAGraphic) {
    auto target = bird();
    auto own = trail(target, {}, 2, 0);
    auto pictured = trail(target, std::string("tall.png"), 2, 0);
    target->animation->set_frameIndex(2);
    target->set_flipX(true);
    // An elapsed time of 0 is enough, because records are counted in updates and not in seconds.
    own->update(0);
    pictured->update(0);
    target->animation->set_frameIndex(3);
    own->update(0);
    pictured->update(0);
    // The newest record holds frame 3, so the one with frame 2 has moved on to the second copy.
    EXPECT_EQ((*own->get_members())[0]->animation->frameIndex, 3);
    EXPECT_EQ((*own->get_members())[1]->animation->frameIndex, 2);
    EXPECT_TRUE((*own->get_members())[1]->flipX);
    EXPECT_EQ((*own->get_members())[0]->frameWidth, 16);
    EXPECT_EQ((*pictured->get_members())[0]->animation->frameIndex, 0);
    EXPECT_FALSE((*pictured->get_members())[0]->flipX);
    EXPECT_EQ((*pictured->get_members())[0]->frameHeight, 40);
    // With a graphic of its own the trail stores no frames at all, so its copies stay on frame 0
    // and unflipped whatever the target does.
    EXPECT_TRUE(pictured->_recentFrames.empty());
}

TEST_F(FeTrailTest, AnglesAndScalesAreCopiedWhileEnabled) {
    auto target = bird();
    auto t = trail(target, {}, 3, 0);
    target->set_angle(30);
    target->scale->set(2, 3);
    t->update(0);
    EXPECT_EQ((*t->get_members())[0]->angle, 30);
    EXPECT_EQ((*t->get_members())[0]->scale->x, 2);
    EXPECT_EQ((*t->get_members())[0]->scale->y, 3);
    EXPECT_EQ((*t->get_members())[0]->origin->x, 8); // the target's origin when the trail was made
    t->changeValuesEnabled(false);
    target->set_angle(90);
    t->update(0);
    // The target stands at 90 by now, but no angle was recorded. The single angle still kept goes
    // to the newest copy again, and the second copy stays at 0.
    EXPECT_EQ((*t->get_members())[0]->angle, 30);
    EXPECT_EQ((*t->get_members())[1]->angle, 0);
    EXPECT_EQ(t->_recentAngles.size(), 1u);
    // Scales switched off and on again: a copy with no scale record keeps the scale it has.
    t->changeValuesEnabled(true, true, true, false);
    t->update(0);
    t->changeValuesEnabled(true);
    target->scale->set(5, 5);
    t->update(0);
    EXPECT_EQ((*t->get_members())[0]->scale->x, 5);
    EXPECT_EQ((*t->get_members())[1]->scale->x, 2);
    EXPECT_EQ((*t->get_members())[2]->scale->x, 2);
}

TEST_F(FeTrailTest, ResetHidesEveryCopyUntilTheNextRecord) {
    auto target = bird();
    auto t = trail(target, {}, 3, 0);
    for (int i = 0; i < 3; ++i)
        t->update(0);
    // Reset clears the records but not this counter, so the trail keeps its place in the delay
    // cycle.
    int counter = t->_counter;
    t->resetTrail();
    EXPECT_EQ(existing(*t), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(records(*t), 0);
    EXPECT_TRUE(t->_recentScales.empty());
    EXPECT_EQ(t->_counter, counter);
    t->update(0);
    // One copy returns and not three: the old records are gone, not merely hidden.
    EXPECT_EQ(existing(*t), (std::vector<bool>{true, false, false}));
}

TEST_F(FeTrailTest, VisibleKillAndReviveActOnTheWholeTrail) {
    auto target = bird();
    // Starting at 1 and falling by 0.1, all four copies have a positive alpha, so none is dead
    // before kill is called. Two updates then give two placed copies and two unplaced ones.
    auto t = trail(target, {}, 4, 0, 1, 0.1);
    t->update(0);
    t->update(0);
    t->set_visible(false);
    for (const auto& copy : *t->get_members())
        EXPECT_FALSE(copy->visible);
    t->set_visible(true);
    for (const auto& copy : *t->get_members())
        EXPECT_TRUE(copy->visible);
    t->kill();
    EXPECT_FALSE(t->exists);
    EXPECT_EQ(existing(*t), (std::vector<bool>{false, false, false, false}));
    t->revive();
    EXPECT_TRUE(t->exists);
    EXPECT_TRUE(t->alive);
    // Only the copies that records have placed come back; the others would stand at the origin.
    EXPECT_EQ(existing(*t), (std::vector<bool>{true, true, false, false}));
}

TEST_F(FeTrailTest, ChangeGraphicReloadsEveryCopyAndKeepsTheRest) {
    auto target = bird();
    auto t = trail(target, {}, 2, 0, 0.5, 0.1);
    t->update(0);
    double x = (*t->get_members())[0]->x;
    t->changeGraphic(std::string("tall.png"));
    EXPECT_EQ((*t->get_members())[0]->frameHeight, 40);
    EXPECT_EQ((*t->get_members())[1]->frameHeight, 40);
    // The reload must not touch the place or the fade: x is compared with the value read before
    // it, and the second copy keeps 0.5 - 0.1 = 0.4.
    EXPECT_EQ((*t->get_members())[0]->x, x);
    EXPECT_NEAR((*t->get_members())[1]->alpha, 0.4, 1e-9);
}

// The trail holds its target weakly: it never keeps it alive and goes quiet once it has gone.
TEST_F(FeTrailTest, AGoneOrDestroyedTargetLeavesTheTrailInert) {
    auto target = bird(10, 10);
    std::weak_ptr<FeSprite> watch = target;
    auto t = trail(target, {}, 3, 0);
    t->update(0);
    double x = (*t->get_members())[0]->x;
    target = nullptr;
    // This proves that the trail holds no owning reference, since the test has just dropped its
    // own.
    EXPECT_TRUE(watch.expired());
    t->update(0);
    t->update(0);
    EXPECT_EQ(records(*t), 1);
    EXPECT_EQ((*t->get_members())[0]->x, x);

    auto destroyed = bird();
    auto t2 = trail(destroyed, {}, 3, 0);
    // The test still owns this sprite, so the trail's weak pointer has not expired. The trail has
    // to notice the destroyed state itself and record nothing.
    destroyed->destroy();
    t2->update(0);
    EXPECT_EQ(records(*t2), 0);
}

TEST_F(FeTrailTest, DestroyTwiceLeavesAnInertTrail) {
    auto target = bird();
    auto t = trail(target, {}, 3, 0);
    t->update(0);
    t->destroy();
    t->destroy();
    // The test still holds the target, so an expired pointer here means that the trail let go of
    // it.
    EXPECT_TRUE(t->target.expired());
    EXPECT_EQ(t->_spriteOrigin, nullptr);
    EXPECT_TRUE(t->_recentPositions.empty());
    // No expectation follows these calls: returning from them on a destroyed trail is what is
    // checked.
    t->update(0);
    t->resetTrail();
    t->increaseLength(2);
    t->draw();
}

// A trail added to the same group as its target is drawn like any sprite: the copies show.
TEST_F(FeTrailTest, CopiesAreDrawnWhereTheyWereRecorded) {
    auto target = bird(100, 100);
    auto t = trail(target, std::string("tall.png"), 2, 0, 1, 0.5);
    t->set_cameras(cameras);
    t->update(0);
    // Emptying the stack first means that the batches found afterwards come from this draw alone.
    camera->clearDrawStack();
    t->draw();
    EXPECT_FALSE(batches().empty());
}

} // namespace
} // namespace feather
