#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"

// Global timer and tween managers listening to a fresh signal front end, as the plugin list sets
// them up, and gone again after each test.
class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        feather::FeG::signals = std::make_shared<feather::SignalFrontEnd>();
        timers = std::make_shared<feather::FeTimerManager>();
        tweens = std::make_shared<feather::FeTweenManager>();
        feather::FeTimer::globalManager = timers;
        feather::FeTween::globalManager = tweens;
    }
    void TearDown() override {
        tweens->clear();
        timers->destroy();
        tweens->destroy();
        timers = nullptr;
        tweens = nullptr;
        feather::FeG::teardown();
    }
    // One frame of the plugin list: timers, then tweens.
    void frame(double elapsed) {
        timers->update(elapsed);
        tweens->update(elapsed);
    }
    std::shared_ptr<feather::FeTimerManager> timers;
    std::shared_ptr<feather::FeTweenManager> tweens;
};
