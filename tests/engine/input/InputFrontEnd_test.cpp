/*
 * Checks the list that holds the engine's input managers: adding, replacing, resetting on a state
 * switch and destroying. An add call compares simple class names to decide whether a manager is
 * already listed, yet hands back its argument either way, so the tests inspect the list itself.
 * The last test covers the mouse alone, without booting an engine.
 */
#include "engine/input/InputFrontEnd.h"

#include <gtest/gtest.h>

#include "engine/input/FeKeyboard.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/input/touch/FeTouchManager.h"

// A keyboard of another package that carries the engine keyboard's simple class name.
namespace inputfrontendtest::elsewhere {
// Derives from the engine keyboard so that it can be passed to the same add method, while its
// simple name stays FeKeyboard.
struct FeKeyboard : feather::FeKeyboard {};
} // namespace inputfrontendtest::elsewhere

namespace feather {
namespace {

// Counts the calls and does not forward them to the base class, so the counters show what the
// front end itself triggers.
struct CountingKeyboard : FeKeyboard {
    int resets = 0;
    int destroys = 0;
    void reset() override { ++resets; }
    void destroy() override { ++destroys; }
};

TEST(InputFrontEnd, AddsOneManagerPerClassInOrderAndReturnsTheGivenOne) {
    InputFrontEnd inputs;
    auto keys = std::make_shared<FeKeyboard>();
    auto otherKeys = std::make_shared<FeKeyboard>();
    auto mouse = std::make_shared<FeMouse>();
    auto pads = std::make_shared<FeGamepadManager>();
    auto touches = std::make_shared<FeTouchManager>();
    EXPECT_EQ(inputs.add_feather_input_keyboard_FeKeyboard(keys), keys);
    EXPECT_EQ(inputs.add_feather_input_mouse_FeMouse(mouse), mouse);
    // The second keyboard comes back to the caller but is not listed; the returned pointer
    // therefore doesn't tell whether the add took effect.
    EXPECT_EQ(inputs.add_feather_input_keyboard_FeKeyboard(otherKeys), otherKeys);
    inputs.add_feather_input_gamepad_FeGamepadManager(pads);
    inputs.add_feather_input_touch_FeTouchManager(touches);
    ASSERT_EQ(inputs.list.size(), 4u);
    EXPECT_EQ(inputs.list[0], keys);
    EXPECT_EQ(inputs.list[1], mouse);
    EXPECT_EQ(inputs.list[2], pads);
    EXPECT_EQ(inputs.list[3], touches);
    inputs.destroy();
    // Destroying the front end leaves the entries in the list.
    EXPECT_EQ(inputs.list.size(), 4u);
}

TEST(InputFrontEnd, SameSimpleClassNameCountsAsTheSameManager) {
    InputFrontEnd inputs;
    auto keys = std::make_shared<FeKeyboard>();
    auto namesake = std::make_shared<inputfrontendtest::elsewhere::FeKeyboard>();
    auto counting = std::make_shared<CountingKeyboard>();
    inputs.add_feather_input_keyboard_FeKeyboard(keys);
    EXPECT_EQ(inputs.add_feather_input_keyboard_FeKeyboard(namesake), namesake);
    ASSERT_EQ(inputs.list.size(), 1u);
    // The first manager added wins; a later namesake does not replace it.
    EXPECT_EQ(inputs.list[0], keys);
    // Another simple name is another class, even one derived from a listed class.
    inputs.add_feather_input_keyboard_FeKeyboard(counting);
    EXPECT_EQ(inputs.list.size(), 2u);
}

// Replacing looks for the old object itself, not for its class: an empty list and an unlisted
// mouse of the same class both give null and change nothing. On success the new mouse takes the
// old one's place, so the list keeps its length.
TEST(InputFrontEnd, ReplaceMouseOnlyWhenTheOldOneIsListed) {
    InputFrontEnd inputs;
    auto oldMouse = std::make_shared<FeMouse>();
    auto newMouse = std::make_shared<FeMouse>();
    auto stranger = std::make_shared<FeMouse>();
    EXPECT_EQ(inputs.replace_feather_input_mouse_FeMouse(oldMouse, newMouse), nullptr);
    inputs.add_feather_input_mouse_FeMouse(oldMouse);
    EXPECT_EQ(inputs.replace_feather_input_mouse_FeMouse(stranger, newMouse), nullptr);
    EXPECT_EQ(inputs.replace_feather_input_mouse_FeMouse(oldMouse, newMouse), newMouse);
    ASSERT_EQ(inputs.list.size(), 1u);
    EXPECT_EQ(inputs.list[0], newMouse);
}

TEST(InputFrontEnd, StateSwitchResetsOnlyWhenAsked) {
    InputFrontEnd inputs;
    auto keys = std::make_shared<CountingKeyboard>();
    inputs.add_feather_input_keyboard_FeKeyboard(keys);
    inputs.onStateSwitch();
    EXPECT_EQ(keys->resets, 1);
    inputs.resetOnStateSwitch = false;
    inputs.onStateSwitch();
    // With the flag off the second switch adds no reset, so the count stays at 1.
    EXPECT_EQ(keys->resets, 1);
    inputs.destroy();
    // Destroy reaches the listed manager whatever the reset flag says.
    EXPECT_EQ(keys->destroys, 1);
}

TEST(FeMouse, GameStartAppliesStoredVisibilityAndDestroyTwiceIsSafe) {
    FeMouse mouse;
    mouse.set_useSystemCursor(true);
    // The choice is made before the game starts and must survive onGameStart, which applies the
    // stored value.
    mouse.set_visible(false);
    mouse.onGameStart();
    EXPECT_FALSE(mouse.visible);
    EXPECT_TRUE(mouse.useSystemCursor);
    mouse.destroy();
    mouse.destroy();
}

} // namespace
} // namespace feather
