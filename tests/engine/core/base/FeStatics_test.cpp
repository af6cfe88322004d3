/*
 * Checks that the engine's statics return to their start values when the engine ends. Three
 * entries registered at namespace scope append their stage's name to one shared list, and two
 * tests compare that list after a direct reset and after an engine teardown. A table-driven test
 * then changes one static at a time and tears down before and after the change. The tests share
 * one process, so each first clears or resets what earlier ones may have left.
 */
#include "engine/core/base/FeStatics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeVersion.h"
#include "engine/core/loop/FeSplash.h"
#include "engine/core/loop/FeState.h"
#include "engine/debug/Window.h"
#include "engine/graphics/FeBitmapDataPool.h"
#include "engine/graphics/FeTilesheet.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeObject.h"
#include "engine/objects/FeQuadTree.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"

namespace {

using feather::FeG;
using feather::FeStatics;

// Each stage's entry notes itself; registered here in the order opposite to the stages'.
std::vector<std::string>& resetsRun() {
    // Created on the first call, so it exists whenever an entry runs, whatever the order of static
    // initialization. Every reset in the process appends here, the table test's teardowns
    // included.
    static std::vector<std::string> run;
    return run;
}
// Within one source file these are initialized from top to bottom, so they register as values,
// shared, game. Keep that order: if game came first, running entries simply as registered would
// also give the expected result.
const FeStatics::Entry valuesNote{FeStatics::Stage::Values, [] { resetsRun().push_back("values"); }};
const FeStatics::Entry sharedNote{FeStatics::Stage::Shared, [] { resetsRun().push_back("shared"); }};
const FeStatics::Entry gameNote{FeStatics::Stage::Game, [] { resetsRun().push_back("game"); }};

TEST(FeStatics, ResetsRunStageByStageWhateverTheOrderTheyRegistered) {
    // Drops notes left by resets in earlier tests, which would otherwise precede the three
    // expected here.
    resetsRun().clear();
    FeStatics::resetAll();
    EXPECT_EQ(resetsRun(), (std::vector<std::string>{"game", "shared", "values"}));
}

TEST(FeStatics, TheEngineEndsThroughTheSameList) {
    resetsRun().clear();
    FeG::teardown();
    // The whole list is compared, so a teardown that ran the entries twice would leave six notes
    // and fail.
    EXPECT_EQ(resetsRun(), (std::vector<std::string>{"game", "shared", "values"}));
}

// A static the engine changes as it runs: how a run changes it, and whether it holds its start value.
struct ChangedStatic {
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    std::function<void()> change;
    // Must turn false once the change has run; where it joins two conditions, breaking either is
    // enough, but both must hold again after teardown.
    std::function<bool()> atStart;
};

class EngineStatic : public ::testing::TestWithParam<ChangedStatic> {};

// One teardown puts back whatever a run left in the engine's statics.
TEST_P(EngineStatic, IsBackAtItsStartValueAfterTeardown) {
    FeG::teardown();
    ASSERT_TRUE(GetParam().atStart()) << "before the change";
    GetParam().change();
    // Without this, a change that had no effect would let the final check pass with nothing reset.
    ASSERT_FALSE(GetParam().atStart()) << "the change took";
    FeG::teardown();
    EXPECT_TRUE(GetParam().atStart());
}

INSTANTIATE_TEST_SUITE_P(
    Table, EngineStatic,
    ::testing::Values(
        ChangedStatic{"TimeScale", [] { FeG::timeScale = 0.5; }, [] { return FeG::timeScale == 1.0; }},
        ChangedStatic{"FixedTimestep", [] { FeG::fixedTimestep = false; }, [] { return FeG::fixedTimestep; }},
        ChangedStatic{"GameSize", [] { FeG::width = 640; }, [] { return FeG::width == 0; }},
        ChangedStatic{"Services", [] { FeG::staticInit(); },
                      [] { return FeG::signals == nullptr && !FeG::staticInitDone(); }},
        ChangedStatic{"DefaultZoom", [] { feather::FeCamera::defaultZoom = 2; },
                      [] { return feather::FeCamera::defaultZoom == 1.0; }},
        ChangedStatic{"QuadTreeDivisions", [] { feather::FeQuadTree::divisions = 2; },
                      [] { return feather::FeQuadTree::divisions == 6; }},
        ChangedStatic{"SeparateBias", [] { feather::FeObject::SEPARATE_BIAS = 1; },
                      [] { return feather::FeObject::SEPARATE_BIAS == 4.0; }},
        ChangedStatic{"WindowCount", [] { feather::Window::WINDOW_AMOUNT = 3; },
                      [] { return feather::Window::WINDOW_AMOUNT == 0; }},
        ChangedStatic{"DrawCalls", [] { feather::FeTilesheet::_DRAWCALLS = 9; },
                      [] { return feather::FeTilesheet::_DRAWCALLS == 0; }},
        ChangedStatic{"SplashNextState",
                      [] { feather::FeSplash::nextState = feather::feStateClassOf<feather::FeState>(); },
                      [] { return !feather::FeSplash::nextState; }},
        ChangedStatic{"TimerManager",
                      [] { feather::FeTimer::globalManager = std::make_shared<feather::FeTimerManager>(); },
                      [] { return feather::FeTimer::globalManager == nullptr; }},
        ChangedStatic{"TweenManager",
                      [] { feather::FeTween::globalManager = std::make_shared<feather::FeTweenManager>(); },
                      [] { return feather::FeTween::globalManager == nullptr; }},
        ChangedStatic{"VersionSha", [] { feather::FeVersion::sha = "abc"; },
                      [] { return feather::FeVersion::sha.empty(); }},
        ChangedStatic{"EaseValue", [] { feather::FeEase::setValue("B1", 1); },
                      [] { return feather::FeEase::value("B1") == 1 / 2.75; }},
        ChangedStatic{"BitmapPool", [] { feather::FeBitmapDataPool::set_maxLength(2); },
                      [] {
                          // Compared with the pool's own constant, so a new start length needs no
                          // edit here unless it becomes 2, the value the change sets.
                          return feather::FeBitmapDataPool::get_maxLength() ==
                                 feather::FeBitmapDataPool::START_MAX_LENGTH;
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
