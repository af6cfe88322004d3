/*
 * Drives a button through simulated mouse and touch input in a headless engine and checks its
 * status, its label and which callbacks ran. The fixture boots the engine around one state, adds a
 * button at (100, 100) and lets four callbacks raise four counters, which the tests read back as
 * one string. A test sends input to the platform, steps the engine so the button's update sees it,
 * then compares status and counters. The stage's mouse release is the exception: its effect is
 * checked before the next step. A few tests build a button of their own that is not added to the
 * state.
 */
#include "engine/text/FeButton.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/base/FeG.h"
#include "engine/core/loop/FeState.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/graphics/atlas/FeAtlas.h"
#include "engine/input/mouse/FeMouseButton.h"
#include "engine/input/touch/FeTouchManager.h"
#include "platform/files/Assets.h"
#include "platform/input/TouchEvent.h"
#include "shell/DefaultAssetLibrary.h"
#include "tests/support/EngineHarness.h"

namespace feather {
namespace {

// Button numbers as the headless platform's mouseButton takes them. The button under test is
// configured with FeMouseButton values instead, so the two must not be mixed.
constexpr int LEFT = 0;
constexpr int RIGHT = 2;

class FeButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory keeps a second pointer to the state it hands to the engine. The fixture's
        // state pointer is null until the engine has called the factory, and the add at the end of
        // SetUp needs it.
        harness = qvtest::EngineHarness::bootEngine([this] {
            state = std::make_shared<FeState>();
            return state;
        });
        harness->step();
        // The engine alone knows no assets; the program's library serves the button's built-in look.
        platform::Assets::registerLibrary("default", std::make_shared<game::DefaultAssetLibrary>());
        // With the default 80 x 20 look the button covers x 100 to 180 and y 100 to 120. That is
        // why the tests use (120, 110) as a point on it and (10, 10) or (400, 300) as points off
        // it. The callback passed here is the click, kept in onUp.
        button = std::make_shared<FeButton>(100, 100, std::string("OK"), [this] { ++ups; });
        button->onDown->callback = [this] { ++downs; };
        button->onOver->callback = [this] { ++overs; };
        button->onOut->callback = [this] { ++outs; };
        state->add(button);
    }
    // Runs after tests that have already destroyed the button themselves, so destroy has to accept
    // repeated calls. The harness is still alive at this point.
    void TearDown() override { button->destroy(); }
    qvtest::HeadlessPlatform& p() { return harness->platform(); }
    void step(int frames = 1) { harness->step(frames); }
    // Events seen so far as "up/down/over/out".
    std::string events() const {
        return std::to_string(ups) + "/" + std::to_string(downs) + "/" + std::to_string(overs) + "/" +
               std::to_string(outs);
    }

    // Members are destroyed in reverse order, so the button and the state pointers are released
    // before the harness takes the engine down.
    std::unique_ptr<qvtest::EngineHarness> harness;
    std::shared_ptr<FeState> state;
    std::shared_ptr<FeButton> button;
    int ups = 0, downs = 0, overs = 0, outs = 0;
};

TEST_F(FeButtonTest, DefaultLookAndLabelPlacement) {
    auto b = std::make_shared<FeButton>(0, 0, std::string("Go"));
    EXPECT_EQ(b->get_width(), 80);
    EXPECT_EQ(b->get_height(), 20);
    EXPECT_EQ(b->numFrames, 3);
    ASSERT_NE(b->label, nullptr);
    EXPECT_EQ(b->label->get_fieldWidth(), 80);
    // The label's offset in the normal status is (-1, 3) from the button. Here the button stands
    // at the origin; the fixture's button at (100, 100) has its label at (99, 103).
    EXPECT_EQ(b->label->x, -1);
    EXPECT_EQ(b->label->y, 3);
    EXPECT_DOUBLE_EQ(b->label->alpha, 0.8);
    EXPECT_EQ(b->label->text, "Go");
    EXPECT_EQ(b->scrollFactor->x, 0);
    EXPECT_EQ(b->label->scrollFactor->y, 0);
    b->destroy();
}

TEST_F(FeButtonTest, PressFadesTheLabelAtOnceAndMovesItAtTheNextUpdate) {
    p().mouseMove(120, 110);
    p().mouseButton(true, LEFT, 120, 110);
    step();
    EXPECT_EQ(button->status, FeButton::PRESSED);
    EXPECT_DOUBLE_EQ(button->label->alpha, 0.5);
    // The press is handled after the label was placed in this frame: alpha is already 0.5 while y
    // is still 100 + 3. The next step applies the pressed offset, one pixel lower, giving 104.
    EXPECT_EQ(button->label->y, 103);
    step();
    EXPECT_EQ(button->label->x, 99);
    EXPECT_EQ(button->label->y, 104);
    EXPECT_EQ(button->animation->get_name(), "pressed");
}

TEST_F(FeButtonTest, MouseHoverClickAndLeave) {
    p().mouseMove(120, 110);
    step();
    EXPECT_EQ(button->status, FeButton::HIGHLIGHT);
    EXPECT_EQ(events(), "0/0/1/0");
    p().mouseButton(true, LEFT, 120, 110);
    step();
    EXPECT_EQ(button->status, FeButton::PRESSED);
    EXPECT_TRUE(button->get_justPressed());
    EXPECT_EQ(events(), "0/1/1/0");
    // The stage's mouse-up is handled as it arrives, not at the next update.
    p().mouseButton(false, LEFT, 120, 110);
    // The release sets NORMAL although the pointer is still over the button. The following update
    // therefore finds the pointer entering anew and counts a second over, which is where the 2 in
    // "1/1/2/0" comes from.
    EXPECT_EQ(button->status, FeButton::NORMAL);
    EXPECT_EQ(button->currentInput, nullptr);
    EXPECT_EQ(events(), "1/1/1/0");
    step();
    EXPECT_EQ(button->status, FeButton::HIGHLIGHT);
    EXPECT_EQ(events(), "1/1/2/0");
    p().mouseMove(10, 10);
    step();
    EXPECT_EQ(button->status, FeButton::NORMAL);
    EXPECT_EQ(events(), "1/1/2/1");
}

// Move and press arrive within one frame, so the button goes straight to PRESSED and no over is
// counted. The release at (400, 300) still counts as an up because the stage reports it, wherever
// the pointer is, and no out follows.
TEST_F(FeButtonTest, ReleaseAnywhereWhilePressedIsAClick) {
    p().mouseMove(120, 110);
    p().mouseButton(true, LEFT, 120, 110);
    step();
    p().mouseMove(400, 300);
    p().mouseButton(false, LEFT, 400, 300);
    EXPECT_EQ(ups, 1);
    step();
    EXPECT_EQ(button->status, FeButton::NORMAL);
    EXPECT_EQ(events(), "1/1/0/0");
}

// The counters run on through both passes. With swiping on, the slide gives a down and the release
// an up. With swiping off, the slide gives an over and leaving gives an out, while the release
// adds nothing. Together that is "1/1/1/1".
TEST_F(FeButtonTest, SwipingOntoTheButtonPressesItUnlessSwipingIsOff) {
    for (bool swiping : {true, false}) {
        SCOPED_TRACE(swiping);
        button->allowSwiping = swiping;
        p().mouseMove(10, 10);
        p().mouseButton(true, LEFT, 10, 10);
        step();
        p().mouseMove(120, 110);
        step();
        EXPECT_EQ(button->status, swiping ? FeButton::PRESSED : FeButton::HIGHLIGHT);
        p().mouseButton(false, LEFT, 120, 110);
        // The pointer leaves before the next step, so the first pass ends without the extra over
        // that a release on the button would otherwise bring.
        p().mouseMove(10, 10);
        step();
    }
    EXPECT_EQ(events(), "1/1/1/1");
}

TEST_F(FeButtonTest, MaxInputMovementStopsThePressingInputFarFromItsPress) {
    button->maxInputMovement = 5;
    p().mouseMove(105, 105);
    p().mouseButton(true, LEFT, 105, 105);
    step();
    ASSERT_EQ(button->status, FeButton::PRESSED);
    // The point (170, 110) is still on the button but about 65 pixels from the press at (105,
    // 105), far beyond the limit of 5. The out is thus caused by the distance and not by leaving
    // the button.
    p().mouseMove(170, 110);
    step();
    EXPECT_EQ(button->status, FeButton::NORMAL);
    EXPECT_EQ(outs, 1);
}

TEST_F(FeButtonTest, RightButtonPressesButItsReleaseIsAnOut) {
    button->mouseButtons = {FeMouseButton::RIGHT};
    p().mouseMove(120, 110);
    p().mouseButton(true, RIGHT, 120, 110);
    step();
    EXPECT_EQ(button->status, FeButton::PRESSED);
    // Only the left button's release is taken as a click here. A right release ends the press
    // through the out path, so ups stays 0 and the label of the result is "0/1/0/1".
    p().mouseButton(false, RIGHT, 120, 110);
    step();
    EXPECT_EQ(button->status, FeButton::NORMAL);
    EXPECT_EQ(events(), "0/1/0/1");
}

TEST_F(FeButtonTest, TouchTapIsAClick) {
    // The mouse is parked off the button so that its hover cannot add an over or keep the button
    // highlighted while the touch is tested.
    p().mouseMove(400, 300);
    p().touch(platform::TouchEvent::TOUCH_BEGIN, 4, 120, 110);
    step();
    EXPECT_EQ(button->status, FeButton::PRESSED);
    EXPECT_EQ(button->currentInput, FeG::touches->getByID(4));
    p().touch(platform::TouchEvent::TOUCH_END, 4, 120, 110);
    step();
    EXPECT_EQ(button->status, FeButton::NORMAL);
    EXPECT_EQ(events(), "1/1/0/0");
}

TEST_F(FeButtonTest, TouchSlidingOnWhileHeldEndsInAnOut) {
    p().mouseMove(400, 300);
    p().touch(platform::TouchEvent::TOUCH_BEGIN, 4, 10, 10);
    step();
    p().touch(platform::TouchEvent::TOUCH_MOVE, 4, 120, 110);
    step();
    EXPECT_EQ(button->status, FeButton::PRESSED);
    // A touch that began elsewhere presses the button by sliding on, yet is not recorded as its
    // current input. Its end is therefore no click but an out.
    EXPECT_EQ(button->currentInput, nullptr);
    p().touch(platform::TouchEvent::TOUCH_END, 4, 120, 110);
    // Several frames pass before the check, so the counts also show that nothing further follows
    // the one out.
    step(4);
    EXPECT_EQ(button->status, FeButton::NORMAL);
    EXPECT_EQ(events(), "0/1/0/1");
}

TEST_F(FeButtonTest, TextCreatesTheLabelOnlyForAString) {
    auto b = std::make_shared<FeButton>();
    EXPECT_EQ(b->set_text(std::nullopt), std::nullopt);
    EXPECT_EQ(b->label, nullptr);
    EXPECT_EQ(b->get_text(), std::nullopt);
    b->set_text(std::string("Play"));
    ASSERT_NE(b->label, nullptr);
    EXPECT_EQ(b->get_text(), "Play");
    b->set_text(std::string("Stop"));
    EXPECT_EQ(b->get_text(), "Stop");
    b->destroy();
}

TEST_F(FeButtonTest, AStatusWithoutOffsetAlphaOrAnimationLeavesTheLabelAlone) {
    // Status 7 has no entry among the label offsets, label alphas or status animations, so the two
    // update calls must leave position and alpha as the normal status set them, and no animation
    // is playing.
    button->set_status(7);
    button->updateLabelPosition();
    button->updateStatusAnimation();
    EXPECT_EQ(button->label->x, 99);
    EXPECT_EQ(button->label->y, 103);
    EXPECT_DOUBLE_EQ(button->label->alpha, 0.8);
    EXPECT_EQ(button->animation->get_curAnim(), nullptr);
    // With no pointer over it the next update returns it to normal.
    step();
    EXPECT_EQ(button->status, FeButton::NORMAL);
    EXPECT_EQ(events(), "0/0/0/1");
}

TEST_F(FeButtonTest, DestroyFromTheClickCallbackAndTwiceIsSafe) {
    // The button is torn down while its own onUp callback is still on the call stack. The
    // fixture's shared pointer keeps the object itself alive, and the code after the callback must
    // cope with the label and events being null.
    button->onUp->callback = [this] { button->destroy(); };
    p().mouseMove(120, 110);
    p().mouseButton(true, LEFT, 120, 110);
    step();
    p().mouseButton(false, LEFT, 120, 110);
    EXPECT_EQ(button->label, nullptr);
    EXPECT_EQ(button->onUp, nullptr);
    button->destroy();
    // Gone from the stage too: another press and release reach nothing.
    p().mouseButton(true, LEFT, 120, 110);
    p().mouseButton(false, LEFT, 120, 110);
    EXPECT_FALSE(button->get_pressed());
}

TEST_F(FeButtonTest, GenericButtonWithASpriteLabel) {
    auto b = std::make_shared<FeTypedButton<FeSprite>>(20, 30);
    auto icon = std::make_shared<FeSprite>();
    b->set_label(icon);
    EXPECT_EQ(icon->x, 20);
    EXPECT_EQ(icon->y, 30);
    b->set_alpha(0.5);
    // The label's alpha is the button's alpha times the factor of the normal status: 0.5 * 0.8 =
    // 0.4.
    EXPECT_DOUBLE_EQ(icon->alpha, 0.4);
    b->destroy();
}

TEST_F(FeButtonTest, StampOnAtlasPacksTheButtonAndItsLabel) {
    auto atlas = std::make_shared<FeAtlas>("buttons");
    EXPECT_TRUE(button->stampOnAtlas(*atlas));
    EXPECT_EQ(button->numFrames, 3);
    EXPECT_EQ(button->frameWidth, 80);
    EXPECT_EQ(button->frameHeight, 20);
    // Button and label end up sharing one atlas bitmap, while the button keeps its three frames of
    // 80 x 20.
    EXPECT_EQ(button->label->graphic->bitmap, button->graphic->bitmap);
    atlas->destroy();
}

} // namespace
} // namespace feather
