/*
 * Follows single tweens through their lives: which functions they call and at what progress, how
 * delays, direction and looping change a run, and how chains, restarts and renewal behave. Calls
 * supplies options whose functions write to a log, and the tests step the fixture's manager and
 * compare that log with the tween's state. Outside the renewal test the steps are sums of halves
 * and quarters, which a double holds exactly, so progress can be compared without a tolerance.
 */
#include "engine/tweens/FeTween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/NumTween.h"
#include "tests/engine/tweens/ManagerLists.h"

using namespace feather;

namespace {

// Records the functions a tween calls, with the progress at each call.
struct Calls {
    std::vector<std::string> log;
    // The functions hold `this`, so a Calls must stay in place and outlive the updates of its
    // tweens. A type of 0 leaves o.type unset, which is a different input from a stored 0.
    FeTweenOptions options(std::int32_t type = 0) {
        FeTweenOptions o;
        if (type != 0) o.type = type;
        o.onStart = [this](const std::shared_ptr<FeTween>& t) { log.push_back("start " + fmt(t->scale)); };
        o.onUpdate = [this](const std::shared_ptr<FeTween>& t) { log.push_back("update " + fmt(t->scale)); };
        o.onComplete = [this](const std::shared_ptr<FeTween>& t) {
            log.push_back("complete " + fmt(t->scale));
        };
        return o;
    }
    // %g drops trailing zeros, so 0.25 and 1 are logged as just that. It keeps six significant
    // digits, and smaller differences don't show in the log.
    static std::string fmt(double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
};

using TweenTest = TweenFixture;

// Compares pointers, so an equal but separate tween doesn't count as listed.
bool inList(const std::shared_ptr<FeTweenManager>& manager, const std::shared_ptr<FeTween>& tween) {
    for (const auto& t : qvtest::listed(*manager))
        if (t == tween) return true;
    return false;
}

// The clock moves before the functions are called: onStart already sees 0.25, not 0, and onUpdate
// follows in the same step. The fourth step reaches the end and calls onComplete alone.
TEST_F(TweenTest, OneShotCallsStartUpdatesAndCompleteButNoUpdateOnItsLastStep) {
    Calls calls;
    auto tween = FeTween::num(0, 1, 1, calls.options());
    for (int i = 0; i < 4; ++i)
        tweens->update(0.25);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"start 0.25", "update 0.25", "update 0.5", "update 0.75",
                                                   "complete 1"}));
    EXPECT_FALSE(inList(tweens, tween));
    EXPECT_FALSE(tween->onComplete); // destroyed
    EXPECT_EQ(tween->executions, 1);
}

// The second step puts the clock at 0.5, equal to the delay, and gives an update at 0. Only the
// third, with the clock past the delay, calls onStart, so the log reads update 0, start 0.25,
// update 0.25.
TEST_F(TweenTest, AClockExactlyOnTheDelayUpdatesWithoutStarting) {
    Calls calls;
    FeTweenOptions options = calls.options();
    options.startDelay = 0.5;
    auto tween = FeTween::num(0, 1, 1, options);
    tweens->update(0.25);
    EXPECT_TRUE(calls.log.empty());
    tweens->update(0.25);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"update 0"}));
    tweens->update(0.25);
    EXPECT_EQ(calls.log.back(), "update 0.25");
    EXPECT_EQ(calls.log[1], "start 0.25");
}

// Backward says nothing about what happens at the end, so PERSIST is added to the type and the
// tween stays listed but inactive.
TEST_F(TweenTest, BackwardAloneRunsOnceDownToZeroAndPersists) {
    Calls calls;
    auto tween = FeTween::num(0, 1, 1, calls.options(FeTween::BACKWARD));
    EXPECT_EQ(tween->type, FeTween::PERSIST | FeTween::BACKWARD);
    EXPECT_TRUE(tween->backward);
    tweens->update(0.5);
    EXPECT_EQ(tween->scale, 0.5);
    tweens->update(0.5);
    EXPECT_EQ(calls.log.back(), "complete 0");
    EXPECT_TRUE(inList(tweens, tween));
    EXPECT_FALSE(tween->active);
    EXPECT_TRUE(tween->finished);
    // The percentage measures time run, not direction: it is 1 here while scale has come down to
    // 0.
    EXPECT_EQ(tween->get_percent(), 1);
    tweens->update(0.5);
    // The three entries are start 0.5, update 0.5 and complete 0.
    EXPECT_EQ(calls.log.size(), 3u); // stopped
}

TEST_F(TweenTest, PingPongRunsThereAndBackAfterItsLoopDelay) {
    Calls calls;
    FeTweenOptions options = calls.options(FeTween::PINGPONG);
    options.loopDelay = 0.5;
    auto tween = FeTween::num(0, 1, 1, options);
    tweens->update(1);
    EXPECT_EQ(calls.log.back(), "complete 1");
    EXPECT_TRUE(tween->backward);
    EXPECT_EQ(tween->scale, 1);
    tweens->update(0.5); // the clock lands on the loop delay: an update at the run's start, no start yet
    EXPECT_EQ(calls.log.back(), "update 1");
    tweens->update(0.5);
    EXPECT_EQ(calls.log.back(), "update 0.5");
    tweens->update(0.5);
    EXPECT_EQ(calls.log.back(), "complete 0");
    EXPECT_EQ(tween->executions, 2);
    EXPECT_FALSE(tween->backward);
    EXPECT_TRUE(tween->active);
}

// The clock starts the new run at 0, not at the 0.25 left over, so the next quarter gives a scale
// of 0.25 and not 0.5.
TEST_F(TweenTest, LoopingDropsTheOvershootOfItsLastUpdate) {
    Calls calls;
    auto tween = FeTween::num(0, 1, 1, calls.options(FeTween::LOOPING));
    tweens->update(0.75);
    tweens->update(0.5); // 0.25 past the end
    EXPECT_EQ(calls.log.back(), "complete 1");
    EXPECT_EQ(tween->get_percent(), 0);
    tweens->update(0.25);
    EXPECT_EQ(tween->scale, 0.25);
    EXPECT_TRUE(inList(tweens, tween));
}

// Looping and ping-pong at once name no single way to go on; left as they were, such a tween stayed
// finished and completed in every later frame. It now stops as a persistent tween does.
TEST_F(TweenTest, LoopingAndPingPongAtOnceCompletesOnceAndStops) {
    Calls calls;
    auto tween = FeTween::num(0, 1, 1, calls.options(FeTween::LOOPING | FeTween::PINGPONG));
    // The run ends on the second step; the other three would raise executions if the tween kept
    // completing.
    for (int i = 0; i < 5; ++i)
        tweens->update(0.5);
    EXPECT_EQ(calls.log.back(), "complete 1");
    EXPECT_EQ(tween->executions, 1);
    EXPECT_FALSE(tween->active);
    EXPECT_TRUE(inList(tweens, tween));
}

TEST_F(TweenTest, OptionsDefaultToOneShotAndDelaysToTheirSize) {
    auto plain = FeTween::num(0, 1, 1);
    EXPECT_EQ(plain->type, FeTween::ONESHOT);
    FeTweenOptions zero;
    zero.type = 0;
    zero.startDelay = -0.5;
    auto zeroTyped = FeTween::num(0, 1, 1, zero);
    EXPECT_EQ(zeroTyped->type, FeTween::ONESHOT);
    EXPECT_EQ(zeroTyped->startDelay, 0.5);
    EXPECT_EQ(FeTween::resolveTweenOptions(std::nullopt).type, FeTween::ONESHOT);
}

// The tween is listed but never becomes active, so it doesn't complete either, and nothing chained
// behind it would start.
TEST_F(TweenTest, ATweenOfNoLengthNeverRunsNorCalls) {
    Calls calls;
    auto tween = FeTween::num(0, 1, 0, calls.options());
    EXPECT_TRUE(inList(tweens, tween));
    EXPECT_FALSE(tween->active);
    tweens->update(1);
    EXPECT_TRUE(calls.log.empty());
}

// The factory had listed and activated `second`; then() takes it off the list again until its
// turn. Cancelling `first` hands over just as an ordinary end does.
TEST_F(TweenTest, CancelEndsTheTweenAndStartsItsChain) {
    auto first = FeTween::num(0, 1, 1);
    auto second = FeTween::num(0, 1, 1);
    first->then(second);
    EXPECT_FALSE(inList(tweens, second));
    EXPECT_FALSE(second->active);
    first->cancel();
    EXPECT_FALSE(inList(tweens, first));
    EXPECT_TRUE(inList(tweens, second));
    EXPECT_TRUE(second->active);
}

TEST_F(TweenTest, AChainRunsOneTweenAfterAnother) {
    std::vector<std::string> done;
    auto named = [&](const char* name) {
        FeTweenOptions o;
        o.onComplete = [&done, name](const std::shared_ptr<FeTween>&) { done.push_back(name); };
        return FeTween::num(0, 1, 1, o);
    };
    auto a = named("a");
    auto b = named("b");
    auto c = named("c");
    // If then() left b and c in the list, all three would finish in the first update.
    a->then(b)->then(c);
    tweens->update(1);
    EXPECT_EQ(done, (std::vector<std::string>{"a"})); // b first updates the frame after a ends
    EXPECT_TRUE(b->active);
    EXPECT_FALSE(c->active);
    tweens->update(1);
    tweens->update(1);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c"}));
}

// The wait is itself a tween of no length, which never completes, so `last` isn't started. Five
// updates would otherwise be ample for the whole chain.
TEST_F(TweenTest, AWaitOfNoTimeStopsTheChainThere) {
    int after = 0;
    FeTweenOptions o;
    o.onComplete = [&](const std::shared_ptr<FeTween>&) { ++after; };
    auto a = FeTween::num(0, 1, 1);
    auto last = FeTween::num(0, 1, 1, o);
    a->wait(0)->then(last);
    for (int i = 0; i < 5; ++i)
        tweens->update(1);
    EXPECT_EQ(after, 0);
}

TEST_F(TweenTest, ARestartAskedForWhileInactiveWaitsForActivation) {
    // PERSIST keeps the finished tween from being destroyed, so that it can be restarted.
    auto tween = FeTween::num(0, 1, 1, FeTweenOptions{.type = FeTween::PERSIST});
    tweens->update(1);
    ASSERT_FALSE(tween->active);
    // On an inactive tween this only notes the request, which set_active(true) then carries out.
    tween->restart();
    EXPECT_TRUE(tween->finished); // not restarted yet
    tween->set_active(true);
    EXPECT_FALSE(tween->finished);
    EXPECT_EQ(tween->get_percent(), 0);
    // Restarted once: a later activation leaves the run where it is.
    tweens->update(0.5);
    tween->set_active(true);
    EXPECT_EQ(tween->get_percent(), 0.5);
}

TEST_F(TweenTest, ChangingTheStartDelayDuringTheRunKeepsItsProgress) {
    auto tween = FeTween::num(0, 1, 1, FeTweenOptions{.startDelay = 1});
    tweens->update(1.5);
    // After the change the clock stands at 1.5 and counts against a delay of 2. The next half
    // second brings it to 2, a progress of 0, and the one after to 2.5, a progress of 0.5.
    tween->set_startDelay(2); // progress 0.5 kept, one second more to wait
    tweens->update(0.5);
    EXPECT_EQ(tween->get_percent(), 0); // the clock at 2, the new delay's end
    tweens->update(0.5);
    EXPECT_EQ(tween->get_percent(), 0.5);
}

// Runs a tween until its fields are well used, renews it, and compares it field by field with one
// newly built from the same options. A new field of the tween needs its reset in renew() and a
// line here.
TEST_F(TweenTest, ARenewedTweenIsWhatItsConstructorMakesOfTheOptions) {
    Calls log;
    // Made without a factory, so it has to be given its values and added to the manager by hand.
    auto used = std::make_shared<NumTween>(log.options(FeTween::PINGPONG), tweens);
    used->tween(0, 1, 0.2, nullptr);
    tweens->add(used);
    // Seven frames make 0.35 seconds against a length of 0.2, enough to complete one leg and leave
    // the tween inside the next.
    for (int i = 0; i < 7; ++i)
        frame(0.05);
    ASSERT_GT(used->executions, 0);
    tweens->remove(used);
    FeTweenOptions options;
    options.type = FeTween::LOOPING | FeTween::BACKWARD;
    options.startDelay = 0.1;
    options.loopDelay = 0.05;
    options.ease = FeEase::quadIn;
    used->renew(options, tweens);
    const NumTween fresh(options, tweens);
    EXPECT_EQ(used->active, fresh.active);
    EXPECT_EQ(used->finished, fresh.finished);
    EXPECT_EQ(used->backward, fresh.backward);
    EXPECT_EQ(used->_running, fresh._running);
    EXPECT_EQ(used->type, fresh.type);
    EXPECT_EQ(used->executions, fresh.executions);
    EXPECT_EQ(used->duration, fresh.duration);
    EXPECT_EQ(used->scale, fresh.scale);
    EXPECT_EQ(used->startDelay, fresh.startDelay);
    EXPECT_EQ(used->loopDelay, fresh.loopDelay);
    EXPECT_EQ(used->_secondsSinceStart, fresh._secondsSinceStart);
    EXPECT_EQ(used->_delayToUse, fresh._delayToUse);
    EXPECT_EQ(used->_waitingForRestart, fresh._waitingForRestart);
    // The ease is judged by its result: quadIn gives 0.25 at 0.5, where a straight line would give
    // 0.5.
    EXPECT_EQ(used->ease(0.5), fresh.ease(0.5));
    // The new options carry no functions, so those of the earlier run, which write to `log`, must
    // be gone.
    EXPECT_FALSE(used->onStart || used->onUpdate || used->onComplete);
    EXPECT_EQ(used->manager.lock(), tweens);
    EXPECT_EQ(used->_chainedTweens, nullptr);
    EXPECT_FALSE(used->boundObjectGone());
}

} // namespace
