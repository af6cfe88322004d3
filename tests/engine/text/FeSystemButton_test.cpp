/*
 * Sends mouse events straight to a system button, without booting an engine, and checks its click
 * count, toggle state, opacity and icon child. The button under test is in toggle mode, so a click
 * flips its state and sets its opacity, while hovering shifts the opacity from whatever it is at
 * that moment.
 */
#include "engine/text/FeSystemButton.h"
#include "platform/display/Bitmap.h"
#include "platform/drawing/BitmapData.h"
#include "platform/input/MouseEvent.h"

#include <gtest/gtest.h>

using namespace feather;

namespace {

class FeSystemButtonTest : public ::testing::Test {
protected:
    void send(const std::string& type) {
        platform::MouseEvent e(type);
        button->dispatchEvent(e);
    }
    void click() {
        send(platform::MouseEvent::MOUSE_DOWN);
        send(platform::MouseEvent::MOUSE_UP);
    }
    // Declared before the button, whose click callback writes to it, so it outlives the button.
    int clicks = 0;
    std::shared_ptr<FeSystemButton> button = std::make_shared<FeSystemButton>(
        std::make_shared<platform::BitmapData>(8, 8, true, 0xFFFFFFFFu), [this] { ++clicks; }, true);
};

TEST_F(FeSystemButtonTest, ToggleModeShowsTheStateByOpacity) {
    click();
    EXPECT_TRUE(button->toggled);
    EXPECT_DOUBLE_EQ(button->alpha, 0.3);
    click();
    EXPECT_FALSE(button->toggled);
    EXPECT_DOUBLE_EQ(button->alpha, 1.0);
    EXPECT_EQ(clicks, 2);
}

TEST_F(FeSystemButtonTest, ClickWhileHoveringDiscardsTheHoverDimming) {
    send(platform::MouseEvent::MOUSE_OVER);
    EXPECT_DOUBLE_EQ(button->alpha, 0.8);
    click();
    EXPECT_DOUBLE_EQ(button->alpha, 0.3);
    send(platform::MouseEvent::MOUSE_OUT);
    EXPECT_DOUBLE_EQ(button->alpha, 0.5);
}

TEST_F(FeSystemButtonTest, DisabledButtonStillHoversAndRemembersTheDown) {
    button->enabled = false;
    click();
    EXPECT_FALSE(button->toggled);
    EXPECT_EQ(clicks, 0);
    // The press is recorded even when disabled, and the release that follows does not clear it.
    EXPECT_TRUE(button->get_mouseDown());
    send(platform::MouseEvent::MOUSE_OVER);
    EXPECT_DOUBLE_EQ(button->alpha, 0.8);
}

TEST_F(FeSystemButtonTest, UpWithoutDownIsNoClick) {
    send(platform::MouseEvent::MOUSE_UP);
    EXPECT_EQ(clicks, 0);
}

TEST_F(FeSystemButtonTest, ChangeIconReplacesTheChild) {
    auto first = button->get_icon();
    button->changeIcon(std::make_shared<platform::BitmapData>(4, 4, true, 0u));
    // The new icon takes the old one's place, so the count stays at one. A button made without an
    // icon goes from none to one.
    EXPECT_EQ(button->numChildren(), 1);
    EXPECT_NE(button->get_icon(), first);
    auto bare = std::make_shared<FeSystemButton>();
    EXPECT_EQ(bare->numChildren(), 0);
    bare->changeIcon(std::make_shared<platform::BitmapData>(4, 4, true, 0u));
    EXPECT_EQ(bare->numChildren(), 1);
}

TEST_F(FeSystemButtonTest, DestroyStopsListeningAndMayRunTwice) {
    button->destroy();
    button->destroy();
    // Events still reach the destroyed button as a dispatcher, but its listeners are gone, so
    // neither the counter nor the opacity changes.
    click();
    send(platform::MouseEvent::MOUSE_OVER);
    EXPECT_EQ(clicks, 0);
    EXPECT_DOUBLE_EQ(button->alpha, 1.0);
    EXPECT_FALSE(button->get_icon());
}

} // namespace
