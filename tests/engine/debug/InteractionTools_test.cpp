/*
 * Exercises the pointer, mover and eraser on two overlapping sprites in a running engine. Mouse
 * and key events only set state in the interaction window; the tools act on it when the test calls
 * update, so where the updates fall between events decides the result. The tools work together
 * through one shared selection: the pointer fills it, the mover shifts its objects and the eraser
 * kills them. A key-down counts as pressed for one update, so tests that need a modifier send it
 * again before each update that must see it.
 */
#include "engine/debug/Eraser.h"
#include "engine/debug/Mover.h"
#include "engine/debug/Pointer.h"

#include <gtest/gtest.h>

#include "engine/core/base/FeTypedGroup.h"
#include "engine/objects/FeSprite.h"
#include "engine/objects/FeSpriteGroup.h"
#include "tests/engine/debug/InteractionFixture.h"

using feather::FeSprite;

namespace {

constexpr int kToolShift = 16;
constexpr int kToolControl = 17;
constexpr int kToolDelete = 46;
// With the pointer or the mover active the world point is the centre of its 11 by 11 cursor.
constexpr double kCursorCentre = 5.5;

class InteractionTools : public qvtest::InteractionFixture {
protected:
    // The base SetUp comes first because it creates the state and the window used here. The
    // sprites cover 100-140 and 120-160 on both axes, so 130 hits both, 105 just the lower and 150
    // just the upper, which was added last and lies on top. The pointer has to be active for the
    // offset in clickWorld to hold.
    void SetUp() override {
        InteractionFixture::SetUp();
        below = square(100, 100);
        above = square(120, 120);
        pointer = interaction->getTool<feather::Pointer>();
        mover = interaction->getTool<feather::Mover>();
        interaction->setActiveTool(pointer);
    }
    std::shared_ptr<FeSprite> square(double x, double y) {
        auto sprite = std::make_shared<FeSprite>(x, y);
        sprite->makeGraphic(40, 40, 0xFFFFF769);
        state->add(sprite);
        return sprite;
    }
    // Clicks so that the world point under the active cursor is (x, y).
    void clickWorld(double x, double y) { click(x - kCursorCentre, y - kCursorCentre); }
    std::vector<std::shared_ptr<feather::FeObject>> selection() const {
        std::vector<std::shared_ptr<feather::FeObject>> items;
        // The selection group can hold empty slots where members were removed, so these are left
        // out of the comparison.
        for (const auto& m : *interaction->selectedItems->members)
            if (m) items.push_back(m);
        return items;
    }

    std::shared_ptr<FeSprite> below, above;
    std::shared_ptr<feather::Pointer> pointer;
    std::shared_ptr<feather::Mover> mover;
};

TEST_F(InteractionTools, APointerClickSelectsTheSpriteOnTop) {
    // The point lies in the overlap of the two squares, so picking the lower one would be noticed.
    clickWorld(130, 130);
    EXPECT_EQ(selection(), (std::vector<std::shared_ptr<feather::FeObject>>{above}));
}

TEST_F(InteractionTools, AnotherClickReplacesTheSelectionAndControlAddsToIt) {
    clickWorld(130, 130);
    clickWorld(105, 105);
    EXPECT_EQ(selection(), (std::vector<std::shared_ptr<feather::FeObject>>{below}));
    // Sent directly before the click so that Control counts as pressed in the click's first
    // update.
    keyDown(kToolControl);
    clickWorld(150, 150);
    EXPECT_EQ(selection(), (std::vector<std::shared_ptr<feather::FeObject>>{below, above}));
    // A click on a selected sprite keeps every selected sprite.
    clickWorld(105, 105);
    EXPECT_EQ(selection().size(), 2u);
}

TEST_F(InteractionTools, APressOnEmptySpaceClearsTheSelectionButAQuickClickThereDoesNot) {
    clickWorld(130, 130);
    const double x = 400 - kCursorCentre, y = 300 - kCursorCentre;
    // Press and release both happen before the update, so the pointer tool sees a release without
    // a press, and that does not clear the selection. The clickWorld below runs an update while
    // the button is down, so there the press is seen.
    move(x, y);
    press(x, y);
    release(x, y);
    interaction->update();
    EXPECT_EQ(selection().size(), 1u);
    clickWorld(400, 300);
    EXPECT_TRUE(selection().empty());
}

TEST_F(InteractionTools, AQuickClickOnASpriteStillSelectsIt) {
    const double x = 105 - kCursorCentre, y = 105 - kCursorCentre;
    move(x, y);
    press(x, y);
    release(x, y);
    // This one update sees just the release, which is enough to select the sprite under the
    // cursor.
    interaction->update();
    EXPECT_EQ(selection(), (std::vector<std::shared_ptr<feather::FeObject>>{below}));
}

TEST_F(InteractionTools, ASpriteInANestedGroupIsPickedAndHiddenOrGoneMembersArePassedOver) {
    auto group = std::make_shared<feather::FeTypedGroup<feather::FeBasic>>();
    auto inner = std::make_shared<FeSprite>(300, 200);
    inner->makeGraphic(20, 20);
    group->add(inner);
    state->add(group);
    clickWorld(305, 205);
    EXPECT_EQ(selection(), (std::vector<std::shared_ptr<feather::FeObject>>{inner}));
    // Hiding the group must hide its members from picking too; inner itself stays visible. With
    // nothing else at this point, the click counts as one on empty space.
    group->visible = false;
    clickWorld(305, 205);
    EXPECT_TRUE(selection().empty());
    // The point is in the overlap, so with the upper square out of the way the pick falls through
    // to the lower one.
    above->exists = false;
    clickWorld(130, 130);
    EXPECT_EQ(selection(), (std::vector<std::shared_ptr<feather::FeObject>>{below}));
}

TEST_F(InteractionTools, TheMoverMovesEverySelectedObjectByThePointersTravel) {
    keyDown(kToolControl);
    clickWorld(105, 105);
    // Control is sent again because the first key-down has already run out in the updates of the
    // click before.
    keyDown(kToolControl);
    clickWorld(150, 150);
    ASSERT_EQ(selection().size(), 2u);
    interaction->setActiveTool(mover);
    move(150, 150);
    press(150, 150);
    interaction->update(); // armed: nothing moves yet
    EXPECT_DOUBLE_EQ(below->x, 100);
    // Five steps of 2 give a travel of 10 to the right, so the squares go from 100 to 110 and from
    // 120 to 130, while y stays as it was.
    for (int step = 1; step <= 5; ++step) {
        move(150 + 2 * step, 150);
        interaction->update();
    }
    EXPECT_DOUBLE_EQ(below->x, 110);
    EXPECT_DOUBLE_EQ(above->x, 130);
    EXPECT_DOUBLE_EQ(above->y, 120);
    release(160, 150);
    interaction->update();
    EXPECT_FALSE(mover->_dragging);
    // Moves 40 further after the release; below must stay at 110.
    move(200, 150);
    interaction->update();
    EXPECT_DOUBLE_EQ(below->x, 110);
}

TEST_F(InteractionTools, WithShiftAnyToolDragsAndAStepCoversTheTravelSinceTheMoverLastRan) {
    clickWorld(110, 110);
    // A press on the selected sprite keeps it selected; Shift lets the mover drag it.
    move(104.5, 104.5);
    // With the cursor's offset this is world point 110, inside the lower square alone. The pointer
    // remains the active tool throughout, and the mover runs because of Shift.
    press(104.5, 104.5);
    keyDown(kToolShift);
    interaction->update(); // armed
    EXPECT_EQ(selection(), (std::vector<std::shared_ptr<feather::FeObject>>{below}));
    move(108.5, 104.5);
    interaction->update(); // Shift's key-down was not repeated: the mover does not run
    EXPECT_DOUBLE_EQ(below->x, 100);
    move(112.5, 104.5);
    keyDown(kToolShift);
    interaction->update();
    // The travel is measured from 104.5, where the mover last ran, to 112.5. The 4 pixels of the
    // skipped update are therefore included, and 100 becomes 108.
    EXPECT_DOUBLE_EQ(below->x, 108);
    release(112.5, 104.5);
    // Shift is needed for this update as well, so that the mover runs and can notice the release.
    keyDown(kToolShift);
    interaction->update();
    // Released: the pointer's travel no longer moves it.
    move(130.5, 104.5);
    keyDown(kToolShift);
    interaction->update();
    EXPECT_DOUBLE_EQ(below->x, 108);
}

TEST_F(InteractionTools, AnObjectDestroyedDuringADragIsLeftWhereItIs) {
    auto group = std::make_shared<feather::FeSpriteGroup>(200, 200);
    auto member = std::make_shared<FeSprite>();
    member->makeGraphic(30, 30);
    group->add(member);
    state->add(group);
    keyDown(kToolControl);
    clickWorld(105, 105);
    keyDown(kToolControl);
    clickWorld(210, 210);
    ASSERT_EQ(selection().size(), 2u);
    interaction->setActiveTool(mover);
    move(150, 150);
    press(150, 150);
    interaction->update();
    // Both are destroyed between two updates of the same drag, while they are still part of it.
    // The next step must pass over them: the pointer travels 20 to the right, yet below stays at
    // 100.
    below->destroy();
    group->destroy();
    move(170, 160);
    interaction->update();
    EXPECT_DOUBLE_EQ(below->x, 100);
    release(170, 160);
    interaction->update();
}

TEST_F(InteractionTools, ReleasingDeleteKillsTheSelectionInTheSecondUpdateAfterTheRelease) {
    clickWorld(130, 130);
    keyDown(kToolDelete);
    keyUp(kToolDelete);
    // In this first update the key counts as pressed, and in the second as just pressed, which is
    // when the eraser acts. A single update therefore leaves the sprite alive.
    interaction->update();
    EXPECT_TRUE(above->exists);
    interaction->update();
    EXPECT_FALSE(above->exists);
    EXPECT_FALSE(above->alive);
    EXPECT_TRUE(selection().empty());
    // Without Shift the object stays in the state.
    EXPECT_NE(std::find(state->members->begin(), state->members->end(), above), state->members->end());
}

TEST_F(InteractionTools, WithShiftTheErasedObjectsLeaveEveryGroupOfTheState) {
    auto group = std::make_shared<feather::FeTypedGroup<FeSprite>>();
    // The sprite is now in two places, directly in the state and in a group within it, and has to
    // vanish from both.
    group->add(above);
    state->add(group);
    clickWorld(130, 130);
    keyDown(kToolDelete);
    keyUp(kToolDelete);
    interaction->update();
    // Shift goes down after the first update and not together with Delete, because it must count
    // as pressed in the second one, where the erasing happens.
    keyDown(kToolShift);
    interaction->update();
    EXPECT_FALSE(above->exists);
    EXPECT_EQ(std::find(state->members->begin(), state->members->end(), above), state->members->end());
    // Removal empties the slot and does not shrink the group, so the length stays 1 and code
    // walking the members has to expect null.
    EXPECT_EQ((*group->members)[0], nullptr);
    EXPECT_EQ(group->length, 1);
}

TEST_F(InteractionTools, TheEraserHasNoButtonAndErasesAtOnceWhenMadeActive) {
    auto eraser = interaction->getTool<feather::Eraser>();
    EXPECT_EQ(eraser->button, nullptr);
    EXPECT_EQ(eraser->cursor, nullptr);
    EXPECT_EQ(eraser->getName(), "Eraser");
    // A selection has to exist first, since the eraser works on it the moment it is made active
    // and then does not remain the active tool.
    clickWorld(130, 130);
    interaction->setActiveTool(eraser);
    EXPECT_FALSE(above->exists);
    EXPECT_EQ(interaction->activeTool, nullptr);
}

TEST_F(InteractionTools, AToolWithoutInitHasNoNameOfItsOwn) {
    // The name is set by init, which the window has run for its own tools but nobody has for this
    // new one.
    EXPECT_EQ(std::make_shared<feather::Pointer>()->getName(), "(Unknown tool)");
    EXPECT_EQ(pointer->getName(), "Pointer");
    EXPECT_EQ(mover->getName(), "Mover");
}

} // namespace
