/*
 * Checks the front end that holds plugins and passes each update to them in list order, starting
 * with a timer manager and a tween manager. Timers and tweens started by the tests run on those
 * global managers and advance only when plugins->update is called with a time in seconds. SetUp
 * creates the signals before the front end, and dispatching stateSwitched on them empties both
 * managers.
 */
#include "engine/core/loop/PluginFrontEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "engine/tweens/NumTween.h"
#include "tests/engine/tweens/ManagerLists.h"

using namespace feather;

namespace {

class PluginFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        FeG::signals = std::make_shared<SignalFrontEnd>();
        plugins = std::make_shared<PluginFrontEnd>();
    }
    // The fixture holds this front end itself, not through FeG, so it has to let go of it
    // separately.
    void TearDown() override {
        plugins = nullptr;
        FeG::teardown();
    }
    std::shared_ptr<PluginFrontEnd> plugins;
};

TEST_F(PluginFrontEndTest, HoldsTheTimerManagerThenTheTweenManager) {
    ASSERT_EQ(plugins->list.size(), 2u);
    EXPECT_EQ(plugins->list[0], FeTimer::globalManager);
    EXPECT_EQ(plugins->list[1], FeTween::globalManager);
    EXPECT_FALSE(plugins->list[0]->visible);
    EXPECT_FALSE(plugins->list[1]->visible);
    EXPECT_EQ(plugins->get<FeTweenManager>(), FeTween::globalManager);
}

// One step of 0.1 s completes the timer and takes the tween a tenth of its way from 0 to 10, hence
// the value 1.0. The timer's line comes first because its manager is first in the list.
TEST_F(PluginFrontEndTest, TimersRunBeforeTweensInOneUpdate) {
    std::vector<std::string> order;
    auto timer = std::make_shared<FeTimer>();
    timer->start(0.1, [&](const std::shared_ptr<FeTimer>&) { order.push_back("timer"); });
    double value = 0;
    FeTween::num(0, 10, 1.0, std::nullopt, [&](double v) {
        value = v;
        order.push_back("tween");
    });
    plugins->update(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "tween"}));
    EXPECT_DOUBLE_EQ(value, 1.0);
}

// The returned pointer does not tell whether the plugin was added; only the unchanged list shows
// the refusal.
TEST_F(PluginFrontEndTest, ASecondPluginOfTheSameClassIsRefusedButReturned) {
    auto extra = std::make_shared<FeTimerManager>();
    EXPECT_EQ(plugins->add(extra), extra);
    EXPECT_EQ(plugins->list.size(), 2u);
    EXPECT_EQ(plugins->list[0], FeTimer::globalManager);
}

TEST_F(PluginFrontEndTest, RemoveTypeAnswersWhetherAnythingWent) {
    EXPECT_TRUE(plugins->removeType<FeTimerManager>());
    EXPECT_FALSE(plugins->removeType<FeTimerManager>());
    ASSERT_EQ(plugins->list.size(), 1u);
    EXPECT_EQ(plugins->list[0], FeTween::globalManager);
}

// A skipped update does not reach the manager, so its time is not made up later: after three
// updates of 0.1 s the timer has fired once, for the last one.
TEST_F(PluginFrontEndTest, UpdateSkipsInactiveAndVanishedPlugins) {
    int fired = 0;
    auto timer = std::make_shared<FeTimer>();
    timer->start(
        0.1, [&](const std::shared_ptr<FeTimer>&) { ++fired; }, 0);
    FeTimer::globalManager->active = false;
    plugins->update(0.1);
    EXPECT_EQ(fired, 0);
    FeTimer::globalManager->active = true;
    FeTimer::globalManager->exists = false;
    plugins->update(0.1);
    EXPECT_EQ(fired, 0);
    FeTimer::globalManager->exists = true;
    plugins->update(0.1);
    EXPECT_EQ(fired, 1);
}

TEST_F(PluginFrontEndTest, StateSwitchClearsTimersAndTweens) {
    int fired = 0;
    std::make_shared<FeTimer>()->start(0.1, [&](const std::shared_ptr<FeTimer>&) { ++fired; });
    double value = 0;
    int completed = 0;
    FeTweenOptions options;
    options.ease = FeEase::quadOut;
    options.onComplete = [&](const std::shared_ptr<FeTween>&) { ++completed; };
    FeTween::num(0, 1, 0.1, options, [&](double v) { value = v; });
    FeG::signals->stateSwitched->dispatch();
    // Ten times both durations, so a timer or tween left behind would fire or finish here.
    // Clearing also must not count as completion: onComplete stays uncalled.
    plugins->update(1.0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(completed, 0);
    EXPECT_DOUBLE_EQ(value, 0);
    EXPECT_TRUE(qvtest::listed(*FeTimer::globalManager).empty());
    EXPECT_TRUE(qvtest::listed(*FeTween::globalManager).empty());
}

} // namespace
