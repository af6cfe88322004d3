/*
 * Checks the interaction window itself: its layout, how it turns mouse and key events into
 * per-update flags, how it switches tools and cursors, and how it is taken down. Events change the
 * flags at once, while update moves the turn on and clears the momentary ones, so the tests look
 * at values both before and after an update. Choosing a tool also affects its button, the cursor
 * holder beside the window and the engine mouse's system cursor. Construction registers listeners
 * on the engine's signals and on the stage, and the last tests check that destruction or a failed
 * construction leaves none of them behind.
 */
#include "engine/debug/Interaction.h"

#include <gtest/gtest.h>

#include "engine/core/base/FeError.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/debug/Eraser.h"
#include "engine/debug/Mover.h"
#include "engine/debug/Pointer.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/text/FeSystemButton.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "tests/engine/debug/InteractionFixture.h"
#include "tests/engine/debug/WindowParts.h"

using feather::FeG;

namespace {

constexpr int kInteractionKey = 75;

class InteractionTest : public qvtest::InteractionFixture {
protected:
    // The tools' cursors wait in the container beside the window.
    std::shared_ptr<platform::DisplayObject> cursors() const {
        for (const auto& child : container->children())
            if (child != interaction) return child;
        return nullptr;
    }
    std::shared_ptr<platform::Sprite> cursorSprite() const {
        return std::dynamic_pointer_cast<platform::Sprite>(cursors());
    }
};

TEST_F(InteractionTest, HoldsThePointerMoverAndEraserWithTwoButtonsInASmallWindow) {
    ASSERT_EQ(interaction->_tools.size(), 3u);
    auto pointer = interaction->getTool<feather::Pointer>();
    auto mover = interaction->getTool<feather::Mover>();
    auto eraser = interaction->getTool<feather::Eraser>();
    ASSERT_TRUE(pointer && mover && eraser);
    EXPECT_EQ(interaction->_tools[0], pointer);
    EXPECT_EQ(interaction->_tools[2], eraser);
    // The buttons stand 20 apart from x = 10. The eraser has none, so two buttons determine the
    // window's small size.
    EXPECT_DOUBLE_EQ(pointer->button->x, 10);
    EXPECT_DOUBLE_EQ(pointer->button->y, 20);
    EXPECT_DOUBLE_EQ(mover->button->x, 30);
    EXPECT_EQ(eraser->button, nullptr);
    EXPECT_EQ(qvtest::windowWidth(*interaction), 55);
    EXPECT_EQ(qvtest::windowHeight(*interaction), 35);
    EXPECT_DOUBLE_EQ(interaction->x, 2);
    EXPECT_DOUBLE_EQ(interaction->y, 100);
    ASSERT_NE(qvtest::windowTitle(*interaction), nullptr);
    EXPECT_EQ(qvtest::windowTitle(*interaction)->get_text(), "Tools");
    // A button's toggled flag is true while its tool is not active, the reverse of what one might
    // expect; the tests below read it in that sense.
    EXPECT_TRUE(pointer->button->toggled);
    EXPECT_EQ(interaction->activeTool, nullptr);
    // The two cursors wait hidden in the container, under the tools' names.
    ASSERT_NE(cursorSprite(), nullptr);
    ASSERT_EQ(cursorSprite()->numChildren(), 2);
    EXPECT_EQ(cursorSprite()->getChildAt(0)->name, "Pointer");
    EXPECT_FALSE(cursorSprite()->getChildAt(1)->visible);
}

TEST_F(InteractionTest, AKeyCountsAsPressedInTheNextUpdateAndAsJustPressedInTheOneAfter) {
    EXPECT_FALSE(interaction->keyPressed(kInteractionKey));
    EXPECT_FALSE(interaction->keyJustPressed(kInteractionKey));
    keyDown(kInteractionKey);
    // The key is released before any update, yet it must still be reported, so a short tap between
    // two updates is not lost.
    keyUp(kInteractionKey);
    struct Seen {
        bool pressed, justPressed;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 3; ++i) {
        // Taken before the update, so each entry is what the tools see during the update that
        // follows. The key reads as pressed in entry 0, as just pressed in entry 1 and as neither
        // in entry 2.
        seen.push_back(
            {interaction->keyPressed(kInteractionKey), interaction->keyJustPressed(kInteractionKey)});
        interaction->update();
    }
    EXPECT_TRUE(seen[0].pressed);
    EXPECT_FALSE(seen[0].justPressed);
    EXPECT_FALSE(seen[1].pressed);
    EXPECT_TRUE(seen[1].justPressed);
    EXPECT_FALSE(seen[2].pressed);
    EXPECT_FALSE(seen[2].justPressed);
}

TEST_F(InteractionTest, TheTurnStandsStillWhileTheDebuggerIsHidden) {
    FeG::debugger->set_visible(false);
    keyDown(kInteractionKey);
    // Neither update advances the turn while the debugger is hidden, so the key-down has not aged
    // and still counts as pressed after the debugger is shown again.
    interaction->update();
    interaction->update();
    FeG::debugger->set_visible(true);
    EXPECT_TRUE(interaction->keyPressed(kInteractionKey));
    EXPECT_EQ(interaction->_turn, 2);
}

TEST_F(InteractionTest, PointerFlagsFollowPressesAndReleasesBetweenUpdates) {
    move(400, 300);
    press(400, 300);
    // The flags change with the event itself, before any update. The update then clears the
    // momentary flag and keeps pointerPressed until the release.
    EXPECT_TRUE(interaction->pointerJustPressed);
    EXPECT_TRUE(interaction->pointerPressed);
    interaction->update();
    EXPECT_FALSE(interaction->pointerJustPressed);
    EXPECT_TRUE(interaction->pointerPressed);
    release(400, 300);
    EXPECT_TRUE(interaction->pointerJustReleased);
    EXPECT_FALSE(interaction->pointerPressed);
    // Clears the release flag of the first click, so the flags checked below come from the second
    // one.
    interaction->update();
    // A press and a release before one update leave only the release.
    press(400, 300);
    release(400, 300);
    EXPECT_FALSE(interaction->pointerJustPressed);
    EXPECT_TRUE(interaction->pointerJustReleased);
    EXPECT_FALSE(interaction->pointerPressed);
}

TEST_F(InteractionTest, AClickOnAToolButtonIsNoPointerPressButChoosesTheTool) {
    auto pointer = interaction->getTool<feather::Pointer>();
    // The pointer's button sits at (10, 20) in the window at (2, 100).
    move(17, 125);
    press(17, 125);
    EXPECT_FALSE(interaction->pointerJustPressed);
    EXPECT_FALSE(interaction->pointerPressed);
    release(17, 125);
    EXPECT_FALSE(interaction->pointerJustReleased);
    EXPECT_EQ(interaction->activeTool, pointer);
    EXPECT_FALSE(pointer->button->toggled);
    ASSERT_NE(cursorSprite(), nullptr);
    EXPECT_TRUE(cursorSprite()->visible);
    interaction->update();
    // Leaves the window, because over the debugger the system cursor takes the place of the tool's
    // own. Afterwards the pointer's cursor shows, and the mover's stays hidden.
    move(300, 200);
    interaction->update();
    EXPECT_TRUE(cursorSprite()->getChildAt(0)->visible);
    EXPECT_FALSE(cursorSprite()->getChildAt(1)->visible);
}

TEST_F(InteractionTest, ChoosingTheActiveToolAgainLeavesNoToolActive) {
    auto mover = interaction->getTool<feather::Mover>();
    interaction->setActiveTool(mover);
    EXPECT_FALSE(mover->button->toggled);
    // Setting the tool that is already active acts as a switch: it ends with no tool, the button
    // toggled again, the system cursor back and the holder hidden.
    interaction->setActiveTool(mover);
    EXPECT_EQ(interaction->activeTool, nullptr);
    EXPECT_TRUE(mover->button->toggled);
    EXPECT_TRUE(FeG::mouse->useSystemCursor);
    EXPECT_FALSE(cursors()->visible);
}

TEST_F(InteractionTest, OverTheDebuggerTheSystemCursorIsUsedEvenWithAToolActive) {
    interaction->setActiveTool(interaction->getTool<feather::Pointer>());
    move(300, 200);
    interaction->update();
    EXPECT_FALSE(FeG::mouse->useSystemCursor);
    // The window covers x from 2 to 57 and y from 100 to 135, so this point is over it. The flag
    // follows the movement at once, but the cursor changes in the next update.
    move(30, 110);
    EXPECT_TRUE(interaction->_debuggerInteraction);
    interaction->update();
    EXPECT_TRUE(FeG::mouse->useSystemCursor);
    move(300, 200);
    EXPECT_FALSE(interaction->_debuggerInteraction);
}

TEST_F(InteractionTest, ThePointerSitsAtTheCentreOfTheActiveCursor) {
    move(100, 60);
    EXPECT_DOUBLE_EQ(interaction->featherPointer->x, 100);
    interaction->setActiveTool(interaction->getTool<feather::Pointer>());
    // The same position is sent again after a tool was chosen, so that it is taken with the
    // cursor's offset: 100 + 11 / 2 = 105.5.
    move(100, 60);
    EXPECT_DOUBLE_EQ(interaction->featherPointer->x, 105.5);
    EXPECT_DOUBLE_EQ(interaction->featherPointer->y, 65.5);
    EXPECT_DOUBLE_EQ(cursors()->x, 105.5);
}

TEST_F(InteractionTest, HidingTheWindowByItsToggleSwitchesTheToolOffButSetVisibleDoesNot) {
    auto pointer = interaction->getTool<feather::Pointer>();
    interaction->setActiveTool(pointer);
    // Hiding this way keeps the tool chosen but makes it inactive, since a tool counts as active
    // just while its window does. toggleVisible goes further and drops the tool.
    interaction->setVisible(false);
    EXPECT_EQ(interaction->activeTool, pointer);
    EXPECT_FALSE(interaction->isActive());
    EXPECT_FALSE(pointer->isActive());
    interaction->setVisible(true);
    interaction->toggleVisible();
    EXPECT_FALSE(interaction->visible);
    EXPECT_EQ(interaction->activeTool, nullptr);
    EXPECT_FALSE(cursors()->visible);
}

TEST_F(InteractionTest, ShowingAndHidingTheDebuggerSavesAndRestoresTheCursorSettings) {
    FeG::mouse->set_useSystemCursor(true);
    FeG::mouse->set_visible(false);
    FeG::debugger->set_visible(true);
    // set_visible sends no signal on this front end, so the test dispatches it by hand. At this
    // point the window remembers the mouse settings made above.
    FeG::debugger->visibilityChanged->dispatch0();
    // Both settings are changed while the debugger is shown, so the final checks can pass only if
    // hiding it restores the remembered values.
    FeG::mouse->set_useSystemCursor(false);
    FeG::mouse->set_visible(true);
    FeG::debugger->set_visible(false);
    FeG::debugger->visibilityChanged->dispatch0();
    EXPECT_TRUE(FeG::mouse->useSystemCursor);
    EXPECT_FALSE(FeG::mouse->visible);
}

TEST_F(InteractionTest, InTileModeNoSelectionOutlineIsDrawn) {
    EXPECT_FALSE(FeG::renderBlit);
    // There is nothing to draw on in this mode, so drawItemsSelection has to cope with null
    // graphics; the call below passes by returning.
    EXPECT_EQ(interaction->getDebugGraphics(), nullptr);
    interaction->drawItemsSelection();
}

TEST_F(InteractionTest, DestroyLeavesNothingListeningAndTheWindowInItsContainer) {
    // The fixture's TearDown calls destroy again on this same window, so a second call must be
    // harmless.
    interaction->destroy();
    EXPECT_FALSE(FeG::signals->postDraw->has({interaction.get(), &feather::Interaction::postDraw}));
    EXPECT_EQ(cursors(), nullptr); // taken out of the container
    // Asking for the base class would match any tool, so null here means that the tool list is
    // empty.
    EXPECT_EQ(interaction->getTool<feather::Tool>(), nullptr);
    EXPECT_EQ(interaction->get_parent(), container.get());
    // Events, an update and a whole engine step follow the destruction: the flags must not react,
    // and nothing may call into the window's released parts.
    move(200, 200);
    press(200, 200);
    release(200, 200);
    keyDown(kInteractionKey);
    EXPECT_FALSE(interaction->pointerJustReleased);
    interaction->update();
    harness->step();
}

class InteractionWithoutSignals : public qvtest::InteractionFixture {};

TEST_F(InteractionWithoutSignals, MakingTheWindowWithoutItsSignalsFailsLeavingNothingBehind) {
    // The fixture's own window goes first, so the container is empty and the counts below concern
    // the failed one alone. The reset also keeps TearDown from destroying it again.
    interaction->destroy();
    container->removeChildren();
    interaction.reset();
    const int32_t numbers = feather::Window::WINDOW_AMOUNT;
    auto signals = FeG::signals;
    FeG::signals.reset();
    // The failure is not fatal to the test function, so the signals are put back on the next line
    // in either case; the steps below and the teardown need them.
    EXPECT_THROW(std::make_shared<feather::Interaction>(container), feather::Error);
    FeG::signals = signals;
    EXPECT_EQ(container->numChildren(), 0);
    // The failed window must give back its number, or the next one would use a different entry in
    // the saved record.
    EXPECT_EQ(feather::Window::WINDOW_AMOUNT, numbers);
    EXPECT_FALSE(container->hasEventListener(platform::MouseEvent::MOUSE_OVER));
    // Nothing half-made was left for the stage to call: these would reach freed memory.
    harness->step();
    move(10, 10);
    press(10, 10);
    release(10, 10);
    keyDown(kInteractionKey);
}

class InteractionScaled : public qvtest::InteractionFixture {
protected:
    // Boots a game of 320 by 180 on the 640 by 360 stage in place of the base SetUp, so one game
    // pixel covers two stage pixels.
    void SetUp() override { boot(320, 180); }
};

TEST_F(InteractionScaled, TheCursorOffsetIsHalfTheCursorInGamePixels) {
    interaction->setActiveTool(interaction->getTool<feather::Pointer>());
    move(100, 60);
    // The stage point 100 is 50 in the game, and the 11 pixel cursor is 5.5 game pixels wide, so
    // its centre adds 2.75.
    EXPECT_DOUBLE_EQ(interaction->featherPointer->x, 50 + 2.75);
    EXPECT_DOUBLE_EQ(interaction->featherPointer->y, 30 + 2.75);
}

} // namespace
