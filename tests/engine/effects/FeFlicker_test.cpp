#include "engine/effects/FeFlicker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/objects/FeObject.h"
#include "engine/objects/FeSpriteGroup.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "tests/engine/objects/FeSpriteFixture.h"
#include "tests/engine/tweens/ManagerLists.h"
#include "tests/support/AllocationCounter.h"

namespace feather {
namespace {

TEST(FeFlickerRecord, ReleaseClearsReferencesKeepsTimingAndRecyclesTheRecord) {
    FeFlicker* record = FeFlicker::_pool().get();
    int calls = 0;
    record->completionCallback = [&](FeFlicker*) { ++calls; };
    record->progressCallback = [&](FeFlicker*) { ++calls; };
    record->endVisibility = false;
    record->duration = 2;
    record->interval = 0.1;
    int32_t before = FeFlicker::_pool().get_length();

    record->release();
    record->release(); // already free: stored once
    EXPECT_EQ(FeFlicker::_pool().get_length(), before + 1);
    // A free record cannot be read (debug builds hide it); it is read as the pool hands it out again.
    EXPECT_EQ(FeFlicker::_pool().get(), record);
    EXPECT_FALSE(record->completionCallback);
    EXPECT_FALSE(record->progressCallback);
    EXPECT_TRUE(record->object.expired());
    EXPECT_EQ(record->timer, nullptr);
    EXPECT_FALSE(record->endVisibility);
    EXPECT_EQ(record->duration, 2);
    EXPECT_EQ(record->interval, 0.1);
    record->release();
    EXPECT_EQ(calls, 0);
}

#ifdef FE_POISON_WITH_ASAN
TEST(FeFlickerRecordDeathTest, ReadingAFreeRecordIsReported) {
    EXPECT_DEATH(
        {
            FeFlicker* record = FeFlicker::_pool().get();
            record->duration = 1;
            record->release();
            volatile double leaked = record->duration;
            (void)leaked;
        },
        "use-after-poison");
}
#endif

// A global timer manager stepped by hand; the visible flag of the object is sampled after each step.
class FeFlickerTest : public qvtest::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        timers = std::make_shared<FeTimerManager>();
        FeTimer::globalManager = timers;
        FeG::elapsed = 0;
    }
    void TearDown() override {
        for (auto& [key, flicker] : FeFlicker::_boundObjects())
            if (flicker->timer != nullptr) flicker->timer->cancel();
        std::vector<FeFlicker*> left;
        for (auto& [key, flicker] : FeFlicker::_boundObjects())
            left.push_back(flicker);
        for (FeFlicker* flicker : left)
            flicker->release();
        timers->clear();
        timers->destroy();
        timers = nullptr;
        SpriteTest::TearDown();
    }

    // Steps the timers `frames` times and counts the changes of the object's visibility.
    int toggles(const std::shared_ptr<FeObject>& object, int frames, double elapsed) {
        int changes = 0;
        for (int i = 0; i < frames; ++i) {
            bool before = object->visible;
            timers->update(elapsed);
            if (object->visible != before) ++changes;
        }
        return changes;
    }

    std::shared_ptr<FeTimerManager> timers;
};

// A record keeps its timer and its entry among the blinking objects from one blink to the next: a goal
// flashing again, or a bird blinking again after a drop, builds nothing.
TEST_F(FeFlickerTest, BlinkingAgainBuildsNothing) {
    auto object = std::make_shared<FeObject>();
    FeFlicker::flicker(object, 0.08);
    EXPECT_EQ(toggles(object, 3, 0.04), 2);
    ASSERT_FALSE(FeFlicker::isFlickering(object));
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        FeFlicker::flicker(object, 0.08);
        EXPECT_TRUE(FeFlicker::isFlickering(object));
        EXPECT_EQ(toggles(object, 3, 0.04), 2);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
    EXPECT_TRUE(object->visible);
}

// A blink started from another blink's callback takes the record (and so the timer) of one stopped there;
// a tick that timer counted in the same frame, before the stop, does not drive the new blink.
TEST_F(FeFlickerTest, ATickCountedBeforeAStopDoesNotDriveTheBlinkReusingItsRecord) {
    auto first = std::make_shared<FeObject>();
    auto second = std::make_shared<FeObject>();
    auto third = std::make_shared<FeObject>();
    FeFlicker::flicker(first, 0.04, 0.04, true, true, [&](FeFlicker*) {
        FeFlicker::stopFlickering(second);
        FeFlicker::flicker(third, 1, 0.04);
    });
    FeFlicker::flicker(second, 1, 0.04);
    timers->update(0.04);
    EXPECT_FALSE(FeFlicker::isFlickering(first));
    EXPECT_FALSE(FeFlicker::isFlickering(second));
    EXPECT_TRUE(second->visible);
    ASSERT_TRUE(FeFlicker::isFlickering(third));
    EXPECT_TRUE(third->visible); // its first toggle comes one interval after its start
    EXPECT_EQ(toggles(third, 1, 0.04), 1);
}

TEST_F(FeFlickerTest, DefaultsToggleTwentyFiveTimesAndEndVisible) {
    auto object = std::make_shared<FeObject>();
    FeFlicker::flicker(object);
    EXPECT_TRUE(FeFlicker::isFlickering(object));
    EXPECT_TRUE(object->visible); // the first toggle comes one interval later
    EXPECT_EQ(toggles(object, 24, 0.04), 24);
    EXPECT_TRUE(FeFlicker::isFlickering(object));
    timers->update(0.04);
    EXPECT_TRUE(object->visible);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
    EXPECT_EQ(toggles(object, 10, 0.04), 0);
}

// A blink ends with its object: once the object is destroyed it is neither toggled nor called back, and
// its record is free again.
TEST_F(FeFlickerTest, DestroyingTheObjectEndsItsBlink) {
    auto object = std::make_shared<FeObject>();
    bool completed = false;
    FeFlicker::flicker(object, 1, 0.04, true, true, [&](FeFlicker*) { completed = true; });
    timers->update(0.04);
    object->destroy();
    const bool visible = object->visible;
    EXPECT_EQ(toggles(object, 40, 0.04), 0);
    EXPECT_EQ(object->visible, visible);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
}

// Frames shorter than the interval: one toggle per interval of time, not per frame.
TEST_F(FeFlickerTest, ShortFramesToggleOncePerInterval) {
    auto object = std::make_shared<FeObject>();
    FeFlicker::flicker(object);
    timers->update(0.02);
    EXPECT_TRUE(object->visible);
    timers->update(0.02);
    EXPECT_FALSE(object->visible);
    EXPECT_EQ(toggles(object, 46, 0.02), 23);
    EXPECT_TRUE(FeFlicker::isFlickering(object));
    timers->update(0.02);
    timers->update(0.02);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
    EXPECT_TRUE(object->visible);
}

struct BlinkRun {
    const char* name;
    double duration;
    double interval;
    double frame;
    int frames;          // frames stepped
    int expectedToggles; // toggles seen over those frames (the completing one included)
    int completesAfter;  // the frame in which the blink ends; 0 = still running after all of them
};

class FeFlickerRunTest : public FeFlickerTest, public ::testing::WithParamInterface<BlinkRun> {};

TEST_P(FeFlickerRunTest, TogglesAndEndsAsItsLoopCountSays) {
    const BlinkRun& run = GetParam();
    auto object = std::make_shared<FeObject>();
    int endedIn = 0;
    int toggleCount = 0;
    FeFlicker::flicker(
        object, run.duration, run.interval, true, true, [&](FeFlicker*) { endedIn = -1; },
        [&](FeFlicker*) { ++toggleCount; });
    for (int i = 1; i <= run.frames; ++i) {
        timers->update(run.frame);
        if (endedIn == -1) endedIn = i;
    }
    EXPECT_EQ(toggleCount, run.expectedToggles);
    EXPECT_EQ(endedIn, run.completesAfter);
    EXPECT_EQ(FeFlicker::isFlickering(object), run.completesAfter == 0);
    if (run.completesAfter != 0) {
        EXPECT_TRUE(object->visible);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FeFlickerRunTest,
    ::testing::Values(BlinkRun{"Default", 1, 0.04, 0.04, 40, 25, 25},
                      // 12 loops: the blink ends after 0.48 second
                      BlinkRun{"HalfSecond", 0.5, 0.04, 0.04, 20, 12, 12},
                      BlinkRun{"ZeroDurationIsEndless", 0, 0.15, 0.15, 100, 100, 0},
                      BlinkRun{"ShorterThanIntervalIsEndless", 0.1, 0.15, 0.15, 30, 30, 0},
                      // frames longer than the interval: one toggle per frame, ended once 3 loops are counted
                      BlinkRun{"LongFrames", 0.1, 0.03, 0.05, 10, 2, 2}),
    [](const ::testing::TestParamInfo<BlinkRun>& info) { return std::string(info.param.name); });

TEST_F(FeFlickerTest, EndVisibilityFalseLeavesTheObjectHidden) {
    auto object = std::make_shared<FeObject>();
    FeFlicker::flicker(object, 0.5, 0.04, false);
    toggles(object, 12, 0.04);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
    EXPECT_FALSE(object->visible);
}

TEST_F(FeFlickerTest, WithoutForceRestartTheRunningBlinkIsReturnedUnchanged) {
    auto object = std::make_shared<FeObject>();
    FeFlicker* first = FeFlicker::flicker(object, 1, 0.04);
    timers->update(0.04);
    int completed = 0;
    FeFlicker* again = FeFlicker::flicker(object, 5, 0.5, false, false, [&](FeFlicker*) { ++completed; });
    EXPECT_EQ(again, first);
    EXPECT_FALSE(object->visible);
    EXPECT_EQ(first->duration, 1);
    EXPECT_EQ(first->interval, 0.04);
    EXPECT_EQ(toggles(object, 23, 0.04), 23);
    EXPECT_TRUE(FeFlicker::isFlickering(object));
    timers->update(0.04);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
    EXPECT_TRUE(object->visible);
    EXPECT_EQ(completed, 0);
}

TEST_F(FeFlickerTest, ForceRestartShowsTheObjectDropsTheOldCompletionAndStartsAfresh) {
    auto object = std::make_shared<FeObject>();
    int oldCompleted = 0;
    FeFlicker::flicker(object, 1, 0.04, true, true, [&](FeFlicker*) { ++oldCompleted; });
    timers->update(0.04);
    ASSERT_FALSE(object->visible);
    int newCompleted = 0;
    FeFlicker* restarted =
        FeFlicker::flicker(object, 0.5, 0.1, false, true, [&](FeFlicker*) { ++newCompleted; });
    EXPECT_TRUE(object->visible);
    EXPECT_EQ(restarted->duration, 0.5);
    EXPECT_EQ(toggles(object, 2, 0.05), 1); // first toggle one new interval after the restart
    toggles(object, 8, 0.05);
    EXPECT_EQ(oldCompleted, 0);
    EXPECT_EQ(newCompleted, 1);
    EXPECT_FALSE(object->visible);
    EXPECT_EQ(qvtest::listed(*timers).size(), 0u);
}

TEST_F(FeFlickerTest, StopLeavesTheObjectVisibleWhateverTheEndVisibility) {
    auto object = std::make_shared<FeObject>();
    int completed = 0;
    FeFlicker::flicker(object, 0, 0.15, false, true, [&](FeFlicker*) { ++completed; });
    timers->update(0.15);
    ASSERT_FALSE(object->visible);
    FeFlicker::stopFlickering(object);
    EXPECT_TRUE(object->visible);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
    EXPECT_EQ(toggles(object, 5, 0.15), 0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(qvtest::listed(*timers).size(), 0u);
}

TEST_F(FeFlickerTest, StopOnAnObjectThatDoesNotBlinkChangesNothing) {
    auto object = std::make_shared<FeObject>();
    object->set_visible(false);
    FeFlicker::stopFlickering(object);
    FeFlicker::stopFlickering(std::shared_ptr<FeObject>());
    EXPECT_FALSE(object->visible);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
    EXPECT_FALSE(FeFlicker::isFlickering(std::shared_ptr<FeObject>()));
    EXPECT_EQ(FeFlicker::flicker(std::shared_ptr<FeObject>()), nullptr);
}

TEST_F(FeFlickerTest, CallbacksSeeTheTickBeforeTheEndAndTheBlinkStillBound) {
    auto object = std::make_shared<FeObject>();
    std::vector<bool> seenByProgress;
    bool boundInCompletion = false;
    double durationInCompletion = 0;
    bool visibleInCompletion = false;
    FeFlicker::flicker(
        object, 0.12, 0.04, true, true,
        [&](FeFlicker* f) {
            boundInCompletion = FeFlicker::isFlickering(object);
            durationInCompletion = f->duration;
            visibleInCompletion = object->visible;
        },
        [&](FeFlicker*) { seenByProgress.push_back(object->visible); });
    toggles(object, 3, 0.04);
    // 3 loops: the last tick hides the object, then the end visibility shows it again.
    EXPECT_EQ(seenByProgress, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(boundInCompletion);
    EXPECT_EQ(durationInCompletion, 0.12);
    EXPECT_TRUE(visibleInCompletion);
    EXPECT_TRUE(object->visible);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
}

TEST_F(FeFlickerTest, NoIntervalTakesTheFrameTimeOrTheDefaultBeforeTheFirstFrame) {
    auto timed = std::make_shared<FeObject>();
    FeG::elapsed = 0.1;
    EXPECT_EQ(FeFlicker::flicker(timed, 1, 0)->interval, 0.1);
    auto early = std::make_shared<FeObject>();
    FeG::elapsed = 0;
    FeFlicker* fallback = FeFlicker::flicker(early, 1, -1);
    EXPECT_EQ(fallback->interval, 0.04);
    EXPECT_EQ(fallback->timer->loops, 25);
}

TEST_F(FeFlickerTest, RestartFromTheCompletionCallbackKeepsTheNewBlink) {
    auto object = std::make_shared<FeObject>();
    int rounds = 0;
    std::function<void(FeFlicker*)> again = [&](FeFlicker*) {
        if (++rounds < 2) FeFlicker::flicker(object, 0.08, 0.04, true, true, again);
    };
    FeFlicker::flicker(object, 0.08, 0.04, true, true, again);
    toggles(object, 2, 0.04);
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(FeFlicker::isFlickering(object));
    EXPECT_EQ(toggles(object, 2, 0.04), 2);
    EXPECT_EQ(rounds, 2);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
}

TEST_F(FeFlickerTest, StopFromTheProgressCallbackEndsTheBlink) {
    auto object = std::make_shared<FeObject>();
    int completed = 0;
    FeFlicker::flicker(
        object, 1, 0.04, false, true, [&](FeFlicker*) { ++completed; },
        [&](FeFlicker*) { FeFlicker::stopFlickering(object); });
    timers->update(0.04);
    EXPECT_TRUE(object->visible);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
    EXPECT_EQ(toggles(object, 30, 0.04), 0);
    EXPECT_EQ(completed, 0);
}

// A state switch drops the timers without telling them: the object stays bound until it is stopped.
TEST_F(FeFlickerTest, AfterTheTimersAreDroppedTheObjectStaysBoundUntilStopped) {
    auto object = std::make_shared<FeObject>();
    FeFlicker::flicker(object);
    timers->update(0.04);
    timers->clear();
    EXPECT_EQ(toggles(object, 30, 0.04), 0);
    EXPECT_TRUE(FeFlicker::isFlickering(object));
    FeFlicker::stopFlickering(object);
    EXPECT_TRUE(object->visible);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
}

// The blink holds its object weakly: a gone object ends its blink quietly and is not kept alive.
TEST_F(FeFlickerTest, AnObjectThatGoesAwayIsNeitherKeptNorTouched) {
    auto object = std::make_shared<FeObject>();
    std::weak_ptr<FeObject> watch = object;
    FeFlicker* running = FeFlicker::flicker(object, 0, 0.04);
    object = nullptr;
    EXPECT_TRUE(watch.expired());
    timers->update(0.04);
    EXPECT_EQ(qvtest::listed(*timers).size(), 0u);
    EXPECT_EQ(running->timer, nullptr);
    auto next = std::make_shared<FeObject>();
    EXPECT_FALSE(FeFlicker::isFlickering(next));
}

TEST_F(FeFlickerTest, GoneObjectsLeftBoundAtAStateSwitchAreGivenBackOnTheNextBlink) {
    auto object = std::make_shared<FeObject>();
    FeFlicker* stale = FeFlicker::flicker(object, 0, 0.04);
    timers->clear();
    object = nullptr;
    size_t boundBefore = FeFlicker::_boundObjects().size();
    auto next = std::make_shared<FeObject>();
    // The stale record went back to the pool last, so it is the one handed out again.
    EXPECT_EQ(FeFlicker::flicker(next), stale);
    EXPECT_EQ(FeFlicker::_boundObjects().size(), boundBefore); // one gone, one new
    EXPECT_EQ(stale->object.lock(), next);
}

TEST_F(FeFlickerTest, AnObjectNamingItselfIsFoundThroughItsOwner) {
    auto object = std::make_shared<FeObject>();
    FeObject* self = object.get();
    EXPECT_NE(FeFlicker::flicker(self, 0.5), nullptr);
    EXPECT_TRUE(FeFlicker::isFlickering(self));
    EXPECT_TRUE(FeFlicker::isFlickering(object));
    FeFlicker::stopFlickering(self);
    EXPECT_FALSE(FeFlicker::isFlickering(object));
    FeObject unowned;
    EXPECT_EQ(FeFlicker::flicker(&unowned), nullptr);
    EXPECT_FALSE(FeFlicker::isFlickering(&unowned));
}

// A sprite group passes its visibility on, so every member blinks with it.
TEST_F(FeFlickerTest, AGroupBlinksWithAllItsMembers) {
    auto group = std::make_shared<FeSpriteGroup>();
    auto a = group->add(sprite(0, 0));
    auto b = group->add(sprite(10, 0));
    FeFlicker::flicker(group, 0.08, 0.04, false);
    timers->update(0.04);
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(b->visible);
    timers->update(0.04);
    EXPECT_FALSE(group->visible);
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(b->visible);
    FeFlicker::flicker(group, 0, 0.04);
    timers->update(0.04);
    FeFlicker::stopFlickering(group);
    EXPECT_TRUE(a->visible);
    EXPECT_TRUE(b->visible);
    group->destroy();
}

} // namespace
} // namespace feather
