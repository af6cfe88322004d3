/*
 * Checks the global timer and tween managers over the life of a booted engine. The test starts
 * work on both, switches state and steps on to see that no callback runs and both lists are empty.
 * It then drops the harness and expects the managers gone and a changed easing constant restored.
 */
#include <gtest/gtest.h>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/core/loop/PluginFrontEnd.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"
#include "engine/tweens/NumTween.h"
#include "tests/engine/tweens/ManagerLists.h"
#include "tests/support/EngineHarness.h"

using namespace feather;

namespace {

// The managers as the running engine holds them: made by the plugin list, emptied by a state switch
// and gone with the engine.
TEST(TweenEngine, StateSwitchesEmptyTheManagersAndTeardownDropsThem) {
    auto harness = qvtest::EngineHarness::bootEngine(nullptr);
    ASSERT_NE(FeTimer::globalManager, nullptr);
    ASSERT_NE(FeTween::globalManager, nullptr);
    EXPECT_EQ(FeG::plugins->list[0], FeTimer::globalManager);
    EXPECT_EQ(FeG::plugins->list[1], FeTween::globalManager);

    int fired = 0;
    // Lies outside the tween's range of 0 to 1, so even a call with the start value would show.
    double value = -1;
    std::make_shared<FeTimer>()->start(0.001, [&](const std::shared_ptr<FeTimer>&) { ++fired; });
    FeTween::num(0, 1, 100, std::nullopt, [&](double v) { value = v; });
    FeG::switchState(std::make_shared<FeState>());
    harness->step(3);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(qvtest::listed(*FeTimer::globalManager).empty());
    EXPECT_TRUE(qvtest::listed(*FeTween::globalManager).empty());

    FeTween::num(0, 1, 100);
    // Spoiled by hand, so the last check passes only if teardown puts the start value back.
    FeEase::B1 = 0;
    harness.reset();
    EXPECT_EQ(FeTimer::globalManager, nullptr);
    EXPECT_EQ(FeTween::globalManager, nullptr);
    EXPECT_EQ(FeEase::B1, 1 / 2.75);
}

} // namespace
