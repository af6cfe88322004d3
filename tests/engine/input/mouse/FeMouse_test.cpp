/*
 * Feeds mouse events to a headless platform and checks what the engine's global mouse reports once
 * the game has stepped. Events sent between two steps form one gap, and the following step turns
 * them into button states, a wheel delta and swipes. Swipes are gone again when a step returns, so
 * the fixture's state copies them during its update. The later tests use separate FeMouse objects
 * for cursor visibility and recording, and the last one boots the full game.
 */
#include "engine/input/mouse/FeMouse.h"

#include <gtest/gtest.h>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/input/FeSwipe.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/input/Mouse.h"
#include "tests/support/EngineHarness.h"

namespace feather {
namespace {

using namespace FeInputStatus;

// A probe that runs inside the engine's loop, the only place where these tests can still see a
// step's swipes.
class MouseState : public FeState {
public:
    // Swipes of the step, copied before the game object empties the list.
    std::vector<std::tuple<int, double, double, double, double, double>> seen;
    // Stores plain numbers instead of swipe pointers, so the entries stay readable after the step
    // has dropped its swipes.
    void update(double elapsed) override {
        FeState::update(elapsed);
        for (const auto& s : FeG::swipes)
            seen.emplace_back(s->ID, s->startPosition->x, s->startPosition->y, s->endPosition->x,
                              s->endPosition->y, s->get_duration());
    }
};

class FeMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda keeps the state it creates, which gives the tests access to the same object
        // that the engine updates.
        harness = qvtest::EngineHarness::bootEngine([this] {
            state = std::make_shared<MouseState>();
            return state;
        });
        // One full step before each test, so that a test's first events meet an engine that is
        // already running.
        harness->step();
    }
    qvtest::HeadlessPlatform& p() { return harness->platform(); }
    std::unique_ptr<qvtest::EngineHarness> harness;
    // Null until the engine has called the factory in SetUp.
    std::shared_ptr<MouseState> state;
};

TEST_F(FeMouseTest, WheelDeltaLastsOneStepAndTheLastOneWins) {
    p().mouseWheel(3);
    harness->step();
    EXPECT_EQ(FeG::mouse->wheel, 3);
    harness->step();
    EXPECT_EQ(FeG::mouse->wheel, 0);
    p().mouseWheel(3);
    // Two turns in one gap do not add up: the result is -2, not 3 - 2 = 1.
    p().mouseWheel(-2);
    harness->step();
    EXPECT_EQ(FeG::mouse->wheel, -2);
    FeG::mouse->enabled = false;
    // Checked without a step in between: the disabled mouse must not take the 5, so the -2 of the
    // last step is still there.
    p().mouseWheel(5);
    EXPECT_EQ(FeG::mouse->wheel, -2);
    // Ignored altogether: the next step clears the wheel as after any step without a turn.
    FeG::mouse->enabled = true;
    harness->step();
    EXPECT_EQ(FeG::mouse->wheel, 0);
}

TEST_F(FeMouseTest, ButtonsFollowTheStageAndLeavingReleasesOnlyRightAndMiddle) {
    p().mouseMove(30, 20);
    // Buttons are numbered 0 for left, 1 for middle and 2 for right.
    p().mouseButton(true, 0, 30, 20);
    p().mouseButton(true, 1, 30, 20);
    p().mouseButton(true, 2, 30, 20);
    harness->step();
    EXPECT_TRUE(FeG::mouse->get_justPressed());
    EXPECT_TRUE(FeG::mouse->get_justPressedMiddle());
    EXPECT_EQ(FeG::mouse->screenX, 30);
    // A second step without events ages "just pressed" into plain "pressed".
    harness->step();
    EXPECT_FALSE(FeG::mouse->get_justPressed());
    EXPECT_TRUE(FeG::mouse->get_pressed());
    // Leaving the stage lets go of the right and middle buttons at the next step, while the left
    // one stays held until its own release arrives.
    harness->app().injectMouseLeave();
    harness->step();
    EXPECT_TRUE(FeG::mouse->get_pressed());
    EXPECT_TRUE(FeG::mouse->get_justReleasedRight());
    EXPECT_TRUE(FeG::mouse->get_justReleasedMiddle());
}

TEST_F(FeMouseTest, ADisabledMouseKeepsItsButtonsButFollowsThePointer) {
    FeG::mouse->enabled = false;
    // The press carries its own position, so screenX becomes 12 without any move event, even
    // though the press itself is ignored.
    p().mouseButton(true, 0, 12, 8);
    harness->step();
    EXPECT_FALSE(FeG::mouse->get_pressed());
    EXPECT_EQ(FeG::mouse->screenX, 12);
}

TEST_F(FeMouseTest, ReleaseMakesASwipeFromThePressPoint) {
    p().mouseButton(true, 2, 10, 10);
    harness->step();
    p().mouseButton(false, 2, 40, 50);
    harness->step();
    ASSERT_EQ(state->seen.size(), 1u);
    const auto& [id, sx, sy, ex, ey, duration] = state->seen[0];
    // Swipes carry the button's id, not the platform's number: right is 2 in the event but -3
    // here.
    EXPECT_EQ(id, -3);
    EXPECT_EQ(sx, 10);
    EXPECT_EQ(sy, 10);
    EXPECT_EQ(ex, 40);
    EXPECT_EQ(ey, 50);
    // Press and release are handled one step apart, and a step lasts 0.016 seconds.
    EXPECT_DOUBLE_EQ(duration, 0.016);
    // The list is already empty once step() returns, hence the copy in MouseState.
    EXPECT_TRUE(FeG::swipes.empty());
}

TEST_F(FeMouseTest, AClickWithinOneGapStartsAtThisPressNotThePreviousOne) {
    p().mouseButton(true, 0, 5, 5);
    harness->step();
    p().mouseButton(false, 0, 5, 5);
    harness->step();
    // The second click is pressed and released before any step sees it. Its swipe must start at
    // (100, 60); a start of (5, 5) would mean that the previous press point was reused.
    p().mouseMove(100, 60);
    p().mouseButton(true, 0, 100, 60);
    p().mouseButton(false, 0, 100, 60);
    harness->step();
    ASSERT_EQ(state->seen.size(), 2u);
    EXPECT_EQ(std::get<1>(state->seen[1]), 100);
    EXPECT_EQ(std::get<2>(state->seen[1]), 60);
}

TEST_F(FeMouseTest, GetByIdFindsTheButtonsOfTheGlobalMouse) {
    p().mouseButton(true, 1, 10, 10);
    harness->step();
    ASSERT_NE(FeMouseButton::getByID(-2), nullptr);
    EXPECT_TRUE(FeMouseButton::getByID(-2)->get_justPressed()); // the global mouse's middle button
    // Mouse button ids are negative, so 0 and -4 both fall outside them and give null.
    EXPECT_EQ(FeMouseButton::getByID(0), nullptr);
    EXPECT_EQ(FeMouseButton::getByID(-4), nullptr);
}

// Two cursors are involved, the system's and the one drawn in the container, and hiding the mouse
// must hide both whichever is in use.
TEST(FeMouseCursor, SystemCursorThenInvisibleHidesBoth) {
    auto container = std::make_shared<platform::Sprite>();
    FeMouse mouse(container);
    mouse.set_useSystemCursor(true);
    mouse.set_visible(false);
    EXPECT_FALSE(platform::Mouse::isShown());
    EXPECT_FALSE(container->visible);
    // Losing focus gives the system cursor back to the user; regaining it must restore the hidden
    // state from before.
    mouse.onFocusLost();
    EXPECT_TRUE(platform::Mouse::isShown());
    mouse.onFocus();
    EXPECT_FALSE(platform::Mouse::isShown());
    EXPECT_FALSE(container->visible);
    mouse.destroy();
    // The repeated call checks that destroying an already destroyed mouse is tolerated.
    mouse.destroy();
}

TEST(FeMouseCursor, VisibleWithoutSystemCursorLoadsTheDefaultArrow) {
    auto container = std::make_shared<platform::Sprite>();
    FeMouse mouse(container);
    // Nothing was loaded beforehand, so showing the mouse has to supply a cursor image itself.
    mouse.set_visible(true);
    ASSERT_EQ(container->numChildren(), 1);
    auto cursor = std::dynamic_pointer_cast<platform::Bitmap>(container->getChildAt(0));
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(cursor->bitmapData, nullptr);
    EXPECT_EQ(cursor->bitmapData->width, 24);
    EXPECT_EQ(cursor->bitmapData->height, 32);
    EXPECT_TRUE(container->visible);
    EXPECT_FALSE(platform::Mouse::isShown());
    // Loading again must replace the old cursor, not stack a second one, so the container still
    // has one child, now scaled by 2 and shifted by the given offset.
    mouse.load({}, 2, -12, -16);
    ASSERT_EQ(container->numChildren(), 1);
    EXPECT_EQ(container->getChildAt(0)->scaleX, 2);
    EXPECT_EQ(container->getChildAt(0)->x, -12);
    mouse.hideCursor();
    mouse.unload();
    EXPECT_EQ(container->numChildren(), 0);
}

TEST(FeMouseRecord, RecordsOnlyChanges) {
    FeMouse mouse;
    // The first record has a move to report; the second finds nothing changed since then and stays
    // empty.
    mouse.setGlobalScreenPositionUnsafe(4, 0);
    EXPECT_TRUE(mouse.record().has_value());
    EXPECT_FALSE(mouse.record().has_value());
}

TEST(FeGameStart, LeavesBothCursorsHidden) {
    auto harness = qvtest::EngineHarness::bootGame();
    harness->step(3);
    ASSERT_NE(FeG::mouse, nullptr);
    EXPECT_FALSE(platform::Mouse::isShown());
    EXPECT_FALSE(FeG::mouse->visible);
    ASSERT_NE(FeG::mouse->cursorContainer, nullptr);
    EXPECT_FALSE(FeG::mouse->cursorContainer->visible);
}

} // namespace
} // namespace feather
