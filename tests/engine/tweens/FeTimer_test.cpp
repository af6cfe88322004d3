/*
 * Drives timers through their manager with hand-picked frame lengths and checks when their
 * functions run and when they leave the list. In an update the manager advances its timers first
 * and only then calls the functions of those that completed a loop, so a function sees its
 * neighbours already advanced. Starting a timer lists it, finishing or cancelling takes it off,
 * and the timer itself remembers whether it is listed. That memory and the real list can part
 * after a state switch, which one test pins down.
 */
#include "engine/tweens/FeTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "tests/engine/tweens/ManagerLists.h"

using namespace feather;

namespace {

using TimerTest = TweenFixture;

std::shared_ptr<FeTimer> makeTimer() {
    return std::make_shared<FeTimer>();
}

// Compares by identity, so two timers with equal settings are not mistaken for each other.
bool inList(const std::shared_ptr<FeTimerManager>& manager, const std::shared_ptr<FeTimer>& timer) {
    for (const auto& t : qvtest::listed(*manager))
        if (t == timer) return true;
    return false;
}

TEST_F(TimerTest, FiresWhenTheSummedTimeReachesItsIntervalThenLeaves) {
    int fired = 0;
    auto timer = makeTimer()->start(1, [&](const std::shared_ptr<FeTimer>&) { ++fired; });
    // Quarters add up exactly in binary: three give 0.75, and the fourth reaches 1 itself, which
    // already counts as due.
    for (int i = 0; i < 3; ++i)
        timers->update(0.25);
    EXPECT_EQ(fired, 0);
    timers->update(0.25);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timer->finished);
    EXPECT_FALSE(timer->active);
    EXPECT_FALSE(inList(timers, timer));
    // It knows it left: a new start puts it back.
    timer->start(1, [&](const std::shared_ptr<FeTimer>&) { ++fired; });
    EXPECT_TRUE(inList(timers, timer));
}

TEST_F(TimerTest, SeveralLoopsInOneUpdateCallOnceAndKeepTheLeftOver) {
    int fired = 0;
    auto timer = makeTimer()->start(
        0.1, [&](const std::shared_ptr<FeTimer>&) { ++fired; }, 3);
    // 0.35 holds three loops of 0.1 and leaves 0.05. The function is called once for the update,
    // not once per loop, so a caller that counts must use the elapsed loops.
    timers->update(0.35);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timer->get_elapsedLoops(), 3);
    EXPECT_TRUE(timer->finished);
    EXPECT_NEAR(timer->get_elapsedTime(), 0.05, 1e-9);
    EXPECT_FALSE(inList(timers, timer));
}

TEST_F(TimerTest, EndlessTimerCallsOncePerFrameThatLooped) {
    int fired = 0;
    auto timer = makeTimer()->start(
        0.1, [&](const std::shared_ptr<FeTimer>&) { ++fired; }, 0);
    timers->update(0.25); // two loops, one call
    timers->update(0.01); // no loop
    // 0.05 left from the first frame, plus 0.01 and 0.1, makes 0.16: the third loop.
    timers->update(0.1);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(timer->finished);
    // Loops left is 0 - 3 here, so for an endless timer a value of zero or below does not mean the
    // end.
    EXPECT_EQ(timer->get_loopsLeft(), -3);
    EXPECT_EQ(timer->get_elapsedLoops(), 3);
}

TEST_F(TimerTest, NegativeTimeAndLoopsAreTakenAsTheirSize) {
    int fired = 0;
    auto timer = makeTimer()->start(
        -2, [&](const std::shared_ptr<FeTimer>&) { ++fired; }, -3);
    EXPECT_EQ(timer->time, 2);
    EXPECT_EQ(timer->loops, 3);
    for (int i = 0; i < 6; ++i)
        timers->update(1);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(timer->finished);
}

TEST_F(TimerTest, ATimeSetNegativeDirectlyIsSkipped) {
    int fired = 0;
    auto timer = makeTimer()->start(1, [&](const std::shared_ptr<FeTimer>&) { ++fired; });
    // start would turn -1 into 1; writing the field goes round that, and the update then leaves
    // the timer where it is.
    timer->time = -1;
    timers->update(5);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(timer->get_elapsedTime(), 0);
}

TEST_F(TimerTest, ResetKeepsFunctionAndLoopsAndZeroesTheCounters) {
    int fired = 0;
    auto timer = makeTimer()->start(
        1, [&](const std::shared_ptr<FeTimer>&) { ++fired; }, 4);
    // One loop fires and 0.5 is left over; the reset has to drop both the loop count and that
    // rest.
    timers->update(1.5);
    timer->reset();
    EXPECT_EQ(timer->time, 1);
    EXPECT_EQ(timer->loops, 4);
    EXPECT_EQ(timer->get_elapsedTime(), 0);
    EXPECT_EQ(timer->get_elapsedLoops(), 0);
    // Without an argument reset keeps the interval; with one it replaces it.
    timer->reset(2);
    EXPECT_EQ(timer->time, 2);
    timers->update(2);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(qvtest::listed(*timers).size(), 1u); // restarting never adds twice
}

TEST_F(TimerTest, RestartedFromItsOwnFunctionItRunsAgain) {
    int fired = 0;
    auto timer = makeTimer()->start(1, [&](const std::shared_ptr<FeTimer>& t) {
        // The restart happens while the manager is still handling the finished timer. Taking it
        // off the list after this call would undo the restart and leave fired at 1.
        if (++fired < 3) t->reset();
    });
    for (int i = 0; i < 5; ++i)
        timers->update(1);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(timer->finished);
    EXPECT_FALSE(inList(timers, timer));
}

TEST_F(TimerTest, FunctionsRunOnlyAfterEveryTimerAdvanced) {
    auto first = makeTimer();
    auto second = makeTimer();
    // Stays at -1 if the function is never called, which differs from seeing an elapsed time of 0.
    double secondSeenByFirst = -1;
    first->start(1, [&](const std::shared_ptr<FeTimer>&) { secondSeenByFirst = second->get_elapsedTime(); });
    second->start(5, nullptr);
    timers->update(1);
    EXPECT_EQ(secondSeenByFirst, 1);
}

TEST_F(TimerTest, ACancelledPartnerStillGetsItsFunctionInThatFrame) {
    int secondFired = 0;
    auto second = makeTimer();
    // This timer is started before the second, so its function runs first and the cancel comes
    // before the second's turn. The second is called all the same, as it had already completed its
    // loop in this update.
    makeTimer()->start(1, [&](const std::shared_ptr<FeTimer>&) { second->cancel(); });
    second->start(1, [&](const std::shared_ptr<FeTimer>&) { ++secondFired; });
    timers->update(1);
    EXPECT_EQ(secondFired, 1);
}

TEST_F(TimerTest, TimersStartedByAFunctionFirstAdvanceNextFrame) {
    auto later = makeTimer();
    // Started while functions run, after the advancing is over, so the frame that starts it adds
    // no time to it.
    makeTimer()->start(1, [&](const std::shared_ptr<FeTimer>&) { later->start(0.5, nullptr); });
    timers->update(1);
    EXPECT_EQ(later->get_elapsedTime(), 0);
    timers->update(0.25);
    EXPECT_EQ(later->get_elapsedTime(), 0.25);
}

TEST_F(TimerTest, CancelOnANeverStartedTimerOnlySetsTheFlags) {
    auto timer = makeTimer();
    timer->cancel();
    EXPECT_TRUE(timer->finished);
    EXPECT_FALSE(timer->active);
    EXPECT_TRUE(qvtest::listed(*timers).empty());
}

TEST_F(TimerTest, AStateSwitchForgetsTimersUntilCancelledAndStarted) {
    int fired = 0;
    auto timer = makeTimer()->start(1, [&](const std::shared_ptr<FeTimer>&) { ++fired; });
    // The switch empties the manager's list without telling the timers: this one stays active but
    // gets no more time.
    FeG::signals->stateSwitched->dispatch();
    EXPECT_TRUE(qvtest::listed(*timers).empty());
    EXPECT_TRUE(timer->active);
    timer->start(1, [&](const std::shared_ptr<FeTimer>&) { ++fired; });
    EXPECT_FALSE(inList(timers, timer)); // it still takes itself for listed
    timers->update(1);
    EXPECT_EQ(fired, 0);
    // Cancelling clears the timer's own note that it is listed, so the next start adds it again.
    timer->cancel();
    timer->start(1, [&](const std::shared_ptr<FeTimer>&) { ++fired; });
    timers->update(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, ProgressOfATimerOfNoLengthIsZero) {
    auto timer = makeTimer();
    // Progress is elapsed time over interval; with an interval of 0 it must give 0 and not divide.
    EXPECT_EQ(timer->get_progress(), 0);
    timer->start(2, nullptr);
    timers->update(0.5);
    EXPECT_EQ(timer->get_progress(), 0.25);
    EXPECT_EQ(timer->get_timeLeft(), 1.5);
    EXPECT_EQ(timer->get_elapsedTime(), 0.5);
}

TEST_F(TimerTest, RemovingFromTheMiddleMovesTheLastIntoItsPlace) {
    auto a = makeTimer()->start(1, nullptr);
    auto b = makeTimer()->start(1, nullptr);
    auto c = makeTimer()->start(1, nullptr);
    timers->remove(b);
    ASSERT_EQ(qvtest::listed(*timers).size(), 2u);
    EXPECT_EQ(qvtest::listed(*timers)[0], a);
    EXPECT_EQ(qvtest::listed(*timers)[1], c);
}

// A timer of no length without end would complete loops for ever in one update: it completes one
// per frame instead.
TEST_F(TimerTest, AnEndlessTimerOfNoLengthLoopsOncePerFrame) {
    int fired = 0;
    auto timer = makeTimer()->start(
        0, [&](const std::shared_ptr<FeTimer>&) { ++fired; }, 0);
    timers->update(0.016);
    timers->update(0.016);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(timer->get_elapsedLoops(), 2);
}

TEST_F(TimerTest, AFiniteTimerOfNoLengthRunsAllItsLoopsAtOnce) {
    int fired = 0;
    auto timer = makeTimer()->start(
        0, [&](const std::shared_ptr<FeTimer>&) { ++fired; }, 3);
    // With an end to reach, all three loops fit into one update, and as in other updates they
    // share a single call.
    timers->update(0.016);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timer->get_elapsedLoops(), 3);
    EXPECT_TRUE(timer->finished);
}

TEST_F(TimerTest, CompleteAllRunsEachRemainingLoopAndLeavesEndlessOnesAlone) {
    int finite = 0, endless = 0, idle = 0;
    auto a = makeTimer()->start(
        1, [&](const std::shared_ptr<FeTimer>&) { ++finite; }, 3);
    auto b = makeTimer()->start(
        0, [&](const std::shared_ptr<FeTimer>&) { ++endless; }, 0);
    auto c = makeTimer()->start(1, [&](const std::shared_ptr<FeTimer>&) { ++idle; });
    c->active = false;
    // The first timer completes one of its three loops here and the endless one its single loop
    // for the frame; the inactive one is passed over.
    timers->update(1.5);
    EXPECT_EQ(finite, 1);
    // Unlike an update, this calls the function once for each loop: the two left bring finite from
    // 1 to 3. The endless timer has no last loop to run to, and the inactive one is skipped.
    timers->completeAll();
    EXPECT_EQ(finite, 3);
    EXPECT_TRUE(a->finished);
    EXPECT_FALSE(inList(timers, a));
    EXPECT_EQ(endless, 1);
    EXPECT_FALSE(b->finished);
    EXPECT_EQ(idle, 0);
}

// A function that restarts its timer (here as an endless timer of no length) would keep completeAll
// going for ever: completeAll runs only the loops the timer had left when it began.
TEST_F(TimerTest, CompleteAllReturnsOverATimerItsFunctionRestarts) {
    int fired = 0;
    auto timer = makeTimer()->start(
        1,
        [&](const std::shared_ptr<FeTimer>& t) {
            ++fired;
            // Hands the timer's own function back to start, so later loops keep counting in the
            // same place.
            t->start(0, t->onComplete, 0);
        },
        2);
    timers->completeAll(); // two loops were left: two calls, then it returns
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(timer->active);
    EXPECT_FALSE(timer->finished);
    timers->update(0.016); // and frames go on: one loop each
    EXPECT_EQ(fired, 3);
}

TEST_F(TimerTest, CompleteAllLeavesATimerItsFunctionStops) {
    int fired = 0;
    auto timer = makeTimer()->start(
        1,
        [&](const std::shared_ptr<FeTimer>& t) {
            ++fired;
            // Stopping ends completeAll's work on this timer with four of its five loops not run,
            // so it is inactive but not finished.
            t->active = false;
        },
        5);
    timers->completeAll();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->finished);
}

TEST_F(TimerTest, DestroyOnlyDropsTheFunction) {
    auto timer = makeTimer()->start(1, [](const std::shared_ptr<FeTimer>&) {});
    // The timer stays listed and still takes time; only a later update, having completed the loop,
    // removes it.
    timer->destroy();
    EXPECT_FALSE(timer->onComplete);
    EXPECT_TRUE(inList(timers, timer));
    timers->update(1); // runs its last loop without a function and leaves
    EXPECT_FALSE(inList(timers, timer));
}

TEST_F(TimerTest, ForEachVisitsInListOrder) {
    auto a = makeTimer()->start(1, nullptr);
    auto b = makeTimer()->start(1, nullptr);
    std::vector<std::shared_ptr<FeTimer>> seen;
    timers->forEach([&](const std::shared_ptr<FeTimer>& t) { seen.push_back(t); });
    EXPECT_EQ(seen, (std::vector<std::shared_ptr<FeTimer>>{a, b}));
}

// A timer kind with an update of its own: the manager must go through it, not the plain timer's.
class CountingTimer : public FeTimer {
public:
    int updates = 0;
    // Passes the time on to the base, without which the loop would never complete.
    void update(double elapsed) override {
        ++updates;
        FeTimer::update(elapsed);
    }
};

TEST_F(TimerTest, ATimerKindWithItsOwnUpdateIsAdvancedThroughIt) {
    auto timer = std::make_shared<CountingTimer>();
    int fired = 0;
    timer->start(
        0.1, [&](const std::shared_ptr<FeTimer>&) { ++fired; }, 1);
    // 0.06 is short of 0.1 and 0.12 is past it, so the function runs in the second update.
    timers->update(0.06);
    timers->update(0.06);
    EXPECT_EQ(timer->updates, 2);
    EXPECT_EQ(fired, 1);
}

} // namespace
