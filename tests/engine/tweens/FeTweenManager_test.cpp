/*
 * Checks how a manager lists, walks, ends, removes and clears its tweens, by advancing it in
 * chosen time steps and then comparing the list, a log of callbacks or a count of allocations. The
 * factories put a tween into the fixture's manager by themselves, so each test makes its tweens
 * and then steps `tweens`. The allocation tests step through frame() instead, which advances
 * timers as well. The plugin test uses no fixture: it builds the signals and managers itself and
 * has to reset the globals it set.
 */
#include "engine/tweens/FeTweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/loop/PluginFrontEnd.h"
#include "engine/objects/FeObject.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/NumTween.h"
#include "engine/tweens/VarTween.h"
#include "tests/engine/tweens/ManagerLists.h"
#include "tests/support/AllocationCounter.h"

using namespace feather;

namespace {

using TweenManagerTest = TweenFixture;

// No update comes between the factory and the checks, so the listing can only be the work of the
// factory call.
TEST_F(TweenManagerTest, AFactoryTweenIsActiveAndListedBeforeItReturns) {
    auto tween = FeTween::num(0, 1, 1);
    ASSERT_EQ(qvtest::listed(*tweens).size(), 1u);
    EXPECT_EQ(qvtest::listed(*tweens)[0], tween);
    EXPECT_TRUE(tween->active);
}

// Tweens a and b end at 1 second, c at 2. Though c is last in the list, its update is logged
// before a completes: completions are held back until the walk is over, then run in list order.
TEST_F(TweenManagerTest, TweensEndingTogetherFinishInWalkOrderAfterEveryUpdate) {
    std::vector<std::string> log;
    auto options = [&](const std::string& name) {
        FeTweenOptions o;
        // The name is copied into the closure because the parameter is gone when update() calls
        // it. The log is held by reference and has to outlive the updates.
        o.onUpdate = [&log, name](const std::shared_ptr<FeTween>&) { log.push_back("update " + name); };
        o.onComplete = [&log, name](const std::shared_ptr<FeTween>&) { log.push_back("complete " + name); };
        return o;
    };
    FeTween::num(0, 1, 1, options("a"));
    FeTween::num(0, 1, 1, options("b"));
    FeTween::num(0, 1, 2, options("c"));
    tweens->update(1);
    EXPECT_EQ(log, (std::vector<std::string>{"update c", "complete a", "complete b"}));
}

// A tween made during the walk joins the end of the list, which is still ahead, so it gets the
// same half second and stands at 0.5. One made in onComplete comes after the walk and stays at 0
// until the next update.
TEST_F(TweenManagerTest, TweensMadeInOnUpdateRunThisFrameAndInOnCompleteTheNext) {
    std::shared_ptr<NumTween> fromUpdate, fromComplete;
    FeTweenOptions o;
    o.onUpdate = [&](const std::shared_ptr<FeTween>&) {
        if (!fromUpdate) fromUpdate = FeTween::num(0, 1, 1);
    };
    o.onComplete = [&](const std::shared_ptr<FeTween>&) { fromComplete = FeTween::num(0, 1, 1); };
    FeTween::num(0, 1, 1, o);
    tweens->update(0.5);
    ASSERT_NE(fromUpdate, nullptr);
    EXPECT_EQ(fromUpdate->get_percent(), 0.5);
    tweens->update(0.5);
    ASSERT_NE(fromComplete, nullptr);
    EXPECT_EQ(fromComplete->get_percent(), 0);
    tweens->update(0.25);
    EXPECT_EQ(fromComplete->get_percent(), 0.25);
}

// Removal does not shift the rest down: {first, second, third} becomes {third, second}. The order
// of creation is therefore lost after a removal, and callers can't count on it.
TEST_F(TweenManagerTest, RemovingTheFirstOfThreeMovesTheLastIntoItsPlace) {
    auto first = FeTween::num(0, 1, 1);
    auto second = FeTween::num(0, 1, 1);
    auto third = FeTween::num(0, 1, 1);
    tweens->remove(first);
    EXPECT_EQ(qvtest::listed(*tweens), (std::vector<std::shared_ptr<FeTween>>{third, second}));
    EXPECT_FALSE(first->active);
}

// A tween that a function removes during the walk leaves its place to the last tween of the list, which
// is walked in this frame only when that place is still ahead; so for field tweens in their plain frames.
TEST_F(TweenManagerTest, ATweenMovedByARemovalDuringTheWalkRunsThisFrameOnlyFromAPlaceAhead) {
    // Each frame of a quarter adds 25 to x. Removing tween 0 moves tween 2 from place 3 to place
    // 0, which the walk has passed, so object 2 stays at 25. Removing tween 1 moves tween 2 to
    // place 2, just after the remover, so it still runs and reaches 50, while object 1 stops at
    // 25.
    const struct {
        std::size_t removed; // of field tweens 0, 1 and 2, listed around the remover as 0, remover, 1, 2
        double x[3];         // of their objects after two frames of a quarter
    } cases[] = {{0, {50, 50, 25}}, {1, {50, 25, 50}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        std::vector<std::shared_ptr<FeObject>> objects;
        std::vector<std::shared_ptr<VarTween>> fields;
        auto fieldTween = [&] {
            objects.push_back(std::make_shared<FeObject>());
            fields.push_back(FeTween::tween(objects.back(), {{"x", 100}}, 1));
        };
        int frames = 0;
        FeTweenOptions remover;
        remover.onUpdate = [&](const std::shared_ptr<FeTween>&) {
            // The removal waits for the second frame, so that by then each field tween has run
            // once.
            if (++frames == 2) tweens->remove(fields[c.removed]);
        };
        fieldTween();
        FeTween::num(0, 1, 1, remover);
        fieldTween();
        fieldTween();
        tweens->update(0.25);
        tweens->update(0.25);
        for (std::size_t i = 0; i < objects.size(); ++i)
            EXPECT_DOUBLE_EQ(objects[i]->x, c.x[i]) << "object " << i;
        // The remover is only halfway and refers to locals of this pass, so it must be gone before
        // they are. Leftovers would also shift the places of the next case.
        tweens->clear();
    }
}

// The pointers in `made` keep the tweens alive after the clear, which is how their emptied
// onComplete can be seen. The update of a full second would have completed all four.
TEST_F(TweenManagerTest, ClearDestroysEveryTweenWithoutCallingIt) {
    int completed = 0;
    FeTweenOptions o;
    o.onComplete = [&](const std::shared_ptr<FeTween>&) { ++completed; };
    std::vector<std::shared_ptr<NumTween>> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(FeTween::num(0, 1, 1, o));
    tweens->clear();
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
    for (const auto& t : made)
        EXPECT_FALSE(t->onComplete);
    tweens->update(1);
    EXPECT_EQ(completed, 0);
}

// Nothing here calls the manager; it has to react to the signal.
TEST_F(TweenManagerTest, AStateSwitchClearsTheList) {
    FeTween::num(0, 1, 1);
    FeG::signals->stateSwitched->dispatch();
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
}

// The value jumps to 10 at once, but onComplete waits for the next update. That update is a mere
// 0.01 of 100 seconds, so the completion can't come from elapsed time.
TEST_F(TweenManagerTest, CompleteAllEndsAllButLoopingAndPingPongOnTheNextUpdate) {
    std::vector<std::string> done;
    auto options = [&](const std::string& name, std::int32_t type) {
        FeTweenOptions o;
        o.type = type;
        o.onComplete = [&done, name](const std::shared_ptr<FeTween>&) { done.push_back(name); };
        return o;
    };
    auto once = FeTween::num(0, 10, 100, options("once", FeTween::ONESHOT));
    auto loop = FeTween::num(0, 10, 100, options("loop", FeTween::LOOPING));
    auto pong = FeTween::num(0, 10, 100, options("pong", FeTween::PINGPONG));
    tweens->completeAll();
    EXPECT_EQ(once->value, 10);
    EXPECT_TRUE(done.empty());
    tweens->update(0.01);
    EXPECT_EQ(done, (std::vector<std::string>{"once"}));
    EXPECT_TRUE(loop->active);
    EXPECT_TRUE(pong->active);
}

TEST_F(TweenManagerTest, AddAndRemoveIgnoreAMissingTween) {
    EXPECT_EQ(tweens->addTween(nullptr), nullptr);
    EXPECT_EQ(tweens->remove(nullptr), nullptr);
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
}

TEST_F(TweenManagerTest, AFrameWhereNothingLoopsOrEndsAllocatesNothing) {
    auto object = std::make_shared<FeObject>();
    FeTween::tween(object, {{"x", 100}, {"y", 50}}, 10);
    FeTween::num(0, 1, 10, std::nullopt, [](double) {});
    FeTween::linearMotion(std::make_shared<FeObject>(), 0, 0, 10, 10, 10);
    std::make_shared<FeTimer>()->start(10, [](const std::shared_ptr<FeTimer>&) {});
    frame(0.1); // the first update reads the start values
    long allocations = 0;
    {
        // The count is copied out before the checks run, as those may allocate themselves.
        qvtest::AllocationCounter counter;
        frame(0.1);
        frame(0.1);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    // Three frames of 0.1 out of 10 seconds move x by 3 of its 100, which shows that the tweens
    // really ran while being counted.
    EXPECT_NEAR(object->x, 3, 1e-9);
}

// Its list of tweens ending in a frame, and of timers looping in one, has room for all that are listed:
// a frame where more end together than ever before builds nothing.
TEST_F(TweenManagerTest, AFrameWhereMoreEndAtOnceThanEverBeforeAllocatesNothing) {
    constexpr int kEach = 24;
    int timersDone = 0;
    for (int i = 0; i < kEach; ++i) {
        // Only the first tween and timer are short, so the largest number ending together so far
        // is one of each.
        const double length = i == 0 ? 0.1 : 1.0;
        FeTween::num(0, 1, length, std::nullopt, [](double) {});
        std::make_shared<FeTimer>()->start(length,
                                           [&timersDone](const std::shared_ptr<FeTimer>&) { ++timersDone; });
    }
    frame(0.15); // one of each ends alone
    ASSERT_EQ(timersDone, 1);
    ASSERT_EQ(qvtest::listed(*tweens).size(), static_cast<std::size_t>(kEach - 1));
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        // This takes the clocks to 1.15, past the length of the other 23 tweens and 23 timers,
        // which all end in this one frame.
        frame(1.0);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(timersDone, kEach);
    EXPECT_TRUE(qvtest::listed(*tweens).empty());
}

// Tweens are aligned beyond what malloc gives, so they are made through the aligned operator new: the
// count sees those too, or a frame that makes a tween would pass for one that allocates nothing.
TEST(TweenAllocationCount, ATweenMadeOnItsOwnIsCounted) {
    long allocations = 0;
    {
        qvtest::AllocationCounter counter;
        // make_shared puts the object and its reference counts into a single block, hence a count
        // of exactly 1.
        auto tween = std::make_shared<FeTween>();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 1);
}

// The plugin list's order: in one frame every timer advances before any tween.
TEST(TweenPluginOrder, TimersRunBeforeTweensWithinAFrame) {
    FeG::signals = std::make_shared<SignalFrontEnd>();
    {
        auto plugins = std::make_shared<PluginFrontEnd>();
        std::vector<std::string> order;
        // The timer ends in the same frame that gives the tween its first update, so the log shows
        // which of the two managers went first.
        std::make_shared<FeTimer>()->start(
            0.1, [&](const std::shared_ptr<FeTimer>&) { order.push_back("timer"); });
        FeTween::num(0, 1, 1, std::nullopt, [&](double) { order.push_back("tween"); });
        plugins->update(0.1);
        EXPECT_EQ(order, (std::vector<std::string>{"timer", "tween"}));
        // The tween is still unfinished and its function refers to `order`, so the managers are
        // destroyed while that is alive.
        for (const auto& plugin : plugins->list)
            plugin->destroy();
    }
    // Without this, later tests would find this test's managers in the globals.
    FeTimer::globalManager = nullptr;
    FeTween::globalManager = nullptr;
    FeG::signals = nullptr;
}

} // namespace
