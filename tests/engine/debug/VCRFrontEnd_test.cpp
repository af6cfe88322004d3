/*
 * Runs a booted engine frame by frame and checks how pausing, resuming and single stepping decide
 * which frames reach the current state. The fixture installs a state that counts its updates and
 * draws, and the tests compare those counts before and after a number of harness steps. They work
 * through the global FeG, so the harness must be booted before its members are used. The last test
 * steps no frames and looks only at the mouse pointer.
 */
#include "engine/debug/VCRFrontEnd.h"

#include <gtest/gtest.h>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/mouse/FeMouse.h"
#include "platform/input/Mouse.h"
#include "tests/support/EngineHarness.h"

namespace {

// A state that counts the frames it is updated and drawn in.
class VCRCountingState : public feather::FeState {
public:
    void update(double elapsed) override {
        ++updates;
        feather::FeState::update(elapsed);
    }
    void draw() override {
        ++draws;
        feather::FeState::draw();
    }
    int updates = 0;
    int draws = 0;
};

class VCRFrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        harness = qvtest::EngineHarness::bootEngine([this] {
            state = std::make_shared<VCRCountingState>();
            return state;
        });
        // With the fixed timestep off, the tests can count one update for each harness step, as in
        // three steps giving updates + 3.
        feather::FeG::fixedTimestep = false;
        harness->step(2);
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
    std::shared_ptr<VCRCountingState> state;
};

TEST_F(VCRFrameLoop, APausedGameNeitherUpdatesNorDraws) {
    const int updates = state->updates, draws = state->draws;
    feather::FeG::vcr->pause();
    harness->step(5);
    EXPECT_EQ(state->updates, updates);
    EXPECT_EQ(state->draws, draws);
    feather::FeG::vcr->resume();
    harness->step(3);
    EXPECT_EQ(state->updates, updates + 3);
    EXPECT_EQ(state->draws, draws + 3);
}

TEST_F(VCRFrameLoop, ARequestedStepRunsExactlyOneFrameAndIsCleared) {
    feather::FeG::vcr->pause();
    harness->step(2);
    const int updates = state->updates, draws = state->draws;
    // The first of the four steps uses up the request; the other three find the game paused again,
    // so the counts rise by 1 and not by 4.
    feather::FeG::vcr->stepRequested = true;
    harness->step(4);
    EXPECT_EQ(state->updates, updates + 1);
    EXPECT_EQ(state->draws, draws + 1);
    EXPECT_FALSE(feather::FeG::vcr->stepRequested);
}

TEST_F(VCRFrameLoop, AWaitingStateSwitchRunsEvenWhilePaused) {
    feather::FeG::vcr->pause();
    auto next = std::make_shared<VCRCountingState>();
    feather::FeG::switchState(next);
    harness->step(1);
    EXPECT_EQ(feather::FeG::get_state(), next);
    EXPECT_EQ(next->updates, 1);
    // The switch brought one update with it, and these two paused frames must add none.
    harness->step(2);
    EXPECT_EQ(next->updates, 1);
}

TEST_F(VCRFrameLoop, PausingShowsTheSystemPointerUnlessTheEngineUsesItAnyway) {
    auto& vcr = *feather::FeG::vcr;
    feather::FeG::mouse->useSystemCursor = false;
    platform::Mouse::hide();
    vcr.pause();
    EXPECT_TRUE(vcr.paused);
    EXPECT_TRUE(platform::Mouse::isShown());
    // Pauses do not nest: after two of them a single resume is enough.
    vcr.pause();
    EXPECT_TRUE(vcr.paused);
    vcr.resume();
    EXPECT_FALSE(vcr.paused);
    EXPECT_FALSE(platform::Mouse::isShown());
    // With the engine's mouse on the system cursor the pointer is not touched.
    feather::FeG::mouse->useSystemCursor = true;
    // The pointer is still hidden from the resume above, so finding it hidden here shows that this
    // pause left it alone.
    vcr.pause();
    EXPECT_FALSE(platform::Mouse::isShown());
    vcr.resume();
    EXPECT_FALSE(vcr.paused);
}

} // namespace
