/*
 * Sends touch events to a headless platform and follows the touch objects the manager keeps for
 * them. An event acts on the manager's list at once, while states such as just pressed and just
 * released advance with each step. Ended touches stay listed for a short while and then move to a
 * pool, from which later touches are taken. The fixture's state copies each step's swipes, since
 * they do not outlast the step.
 */
#include "engine/input/touch/FeTouchManager.h"

#include <gtest/gtest.h>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/FeSwipe.h"
#include "platform/input/TouchEvent.h"
#include "tests/support/EngineHarness.h"

namespace feather {
namespace {

using namespace FeInputStatus;
using platform::TouchEvent;

class TouchState : public FeState {
public:
    std::vector<std::tuple<int, double, double, double>> seen; // id, start x, start y, duration
    void update(double elapsed) override {
        FeState::update(elapsed);
        for (const auto& s : FeG::swipes)
            seen.emplace_back(s->ID, s->startPosition->x, s->startPosition->y, s->get_duration());
    }
};

class FeTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = qvtest::EngineHarness::bootEngine([this] {
            // Shared with the engine, so the tests can read what its updates have recorded.
            state = std::make_shared<TouchState>();
            return state;
        });
        harness->step();
        touches = FeG::touches.get();
    }
    void touch(const std::string& type, int id, double x, double y) {
        harness->platform().touch(type, id, x, y);
    }
    std::unique_ptr<qvtest::EngineHarness> harness;
    std::shared_ptr<TouchState> state;
    // Not owned: FeG::touches holds the manager, and this pointer is fetched anew for each test.
    FeTouchManager* touches = nullptr;
};

// Begin, steps, end, steps: the touch's state after each step and whether it is still listed.
TEST_F(FeTouchTest, LifecycleEndsWithRemovalOnTheThirdStepAfterTheEnd) {
    struct Row {
        int state;
        bool listed;
    };
    touch(TouchEvent::TOUCH_BEGIN, 7, 20, 30);
    // The touch can be found before any step has run, because the begin event itself creates the
    // entry.
    auto t = touches->getByID(7);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->input.current, JUST_PRESSED);
    const std::vector<Row> afterBegin = {{JUST_PRESSED, true}, {PRESSED, true}};
    for (const auto& row : afterBegin) {
        harness->step();
        EXPECT_EQ(t->input.current, row.state);
        EXPECT_EQ(touches->getByID(7) != nullptr, row.listed);
    }
    touch(TouchEvent::TOUCH_MOVE, 7, 50, 60);
    EXPECT_EQ(t->screenX, 50);
    // The end event does not move the touch: screenX keeps the 50 of the last move instead of
    // taking 80.
    touch(TouchEvent::TOUCH_END, 7, 80, 80);
    EXPECT_EQ(t->screenX, 50);
    // After the end, step one reports just released, step two released, and step three takes the
    // touch off the list without changing its state.
    const std::vector<Row> afterEnd = {{JUST_RELEASED, true}, {RELEASED, true}, {RELEASED, false}};
    for (const auto& row : afterEnd) {
        harness->step();
        EXPECT_EQ(t->input.current, row.state);
        EXPECT_EQ(touches->getByID(7) != nullptr, row.listed);
    }
    ASSERT_EQ(state->seen.size(), 1u);
    EXPECT_EQ(std::get<0>(state->seen[0]), 7);
    EXPECT_EQ(std::get<1>(state->seen[0]), 20);
    // The removed touch is kept for reuse, not discarded.
    EXPECT_EQ(touches->_inactiveTouches.size(), 1u);
    EXPECT_TRUE(touches->list.empty());
}

TEST_F(FeTouchTest, ATapWithinOneGapStartsAtItsOwnPosition) {
    touch(TouchEvent::TOUCH_BEGIN, 1, 15, 25);
    // Both events arrive before a step, so the touch is never seen as just pressed: the first step
    // finds it already just released. Its swipe still lasts one step, 0.016 seconds.
    touch(TouchEvent::TOUCH_END, 1, 15, 25);
    harness->step();
    auto t = touches->getByID(1);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->get_justPressed());
    EXPECT_TRUE(t->get_justReleased());
    ASSERT_EQ(state->seen.size(), 1u);
    EXPECT_EQ(std::get<1>(state->seen[0]), 15);
    EXPECT_EQ(std::get<2>(state->seen[0]), 25);
    EXPECT_DOUBLE_EQ(std::get<3>(state->seen[0]), 0.016);
}

TEST_F(FeTouchTest, UnknownIdsAreIgnoredAndFocusLossEndsEverything) {
    // No touch with id 3 has begun, so neither event may create one.
    touch(TouchEvent::TOUCH_MOVE, 3, 1, 1);
    touch(TouchEvent::TOUCH_END, 3, 1, 1);
    EXPECT_TRUE(touches->list.empty());
    EXPECT_EQ(touches->getFirst(), nullptr);
    touch(TouchEvent::TOUCH_BEGIN, 3, 1, 1);
    touch(TouchEvent::TOUCH_BEGIN, 4, 2, 2);
    harness->step();
    // Three null entries go in and two touches come out, so the manager must empty a given vector
    // before filling it.
    std::vector<std::shared_ptr<FeTouch>> given{nullptr, nullptr, nullptr};
    EXPECT_EQ(touches->justStarted(given).size(), 2u);
    EXPECT_EQ(touches->justReleased().size(), 0u);
    // Unlike a normal end, this takes effect at once: no steps are needed, and both touches go
    // straight to the pool.
    touches->onFocusLost();
    EXPECT_TRUE(touches->list.empty());
    EXPECT_EQ(touches->getByID(3), nullptr);
    EXPECT_EQ(touches->getByID(4), nullptr);
    EXPECT_EQ(touches->_inactiveTouches.size(), 2u);
    harness->step();
    // Touches cut off by focus loss were never released, so they leave no swipe behind.
    EXPECT_TRUE(state->seen.empty());
}

// Touches must be recycled: after some warm-up rounds, each further round may use only objects
// that are already known.
TEST_F(FeTouchTest, NoTouchObjectIsMadeAfterWarmUp) {
    std::vector<FeTouch*> objects;
    for (int round = 0; round < 5; ++round) {
        touch(TouchEvent::TOUCH_BEGIN, 0, 10, 10);
        touch(TouchEvent::TOUCH_BEGIN, 1, 20, 10);
        // Cleared every round, so only the two objects of the last warm-up round remain for
        // comparison.
        objects.clear();
        for (auto& t : touches->list)
            objects.push_back(t.get());
        harness->step(2);
        touch(TouchEvent::TOUCH_END, 0, 10, 10);
        touch(TouchEvent::TOUCH_END, 1, 20, 10);
        // More than the three steps that removal takes, so both touches are back in the pool
        // before the next round begins.
        harness->step(5);
    }
    ASSERT_EQ(objects.size(), 2u);
    for (int round = 0; round < 5; ++round) {
        touch(TouchEvent::TOUCH_BEGIN, 0, 10, 10);
        touch(TouchEvent::TOUCH_BEGIN, 1, 20, 10);
        // Comparing addresses is enough, because the pool keeps the old objects alive and a new
        // one could not share their address.
        for (auto& t : touches->list)
            EXPECT_NE(std::find(objects.begin(), objects.end(), t.get()), objects.end());
        harness->step(2);
        touch(TouchEvent::TOUCH_END, 0, 10, 10);
        touch(TouchEvent::TOUCH_END, 1, 20, 10);
        harness->step(5);
    }
    // Still two after ten rounds: the pool does not grow with use.
    EXPECT_EQ(touches->_inactiveTouches.size(), 2u);
}

} // namespace
} // namespace feather
