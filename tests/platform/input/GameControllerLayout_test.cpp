/*
 * Pins down how SDL game controller input is renumbered and rescaled, and how device ids are
 * packed into small slot numbers. The button and axis checks call stateless conversions with
 * literal input, while the slot check runs one object through a sequence in which each result
 * depends on the calls before it.
 */
#include "platform/input/GameControllerLayout.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(GameControllerLayout, ButtonsLandOnTheCommonRawLayout) {
    // SDL's own numbers differ from the raw ones between the face buttons and the d-pad: the left
    // shoulder is 9 in SDL but must come out as 4. A button without a raw place gives -1.
    const std::vector<std::pair<int, int>> table = {{SDL_CONTROLLER_BUTTON_A, 0},
                                                    {SDL_CONTROLLER_BUTTON_B, 1},
                                                    {SDL_CONTROLLER_BUTTON_X, 2},
                                                    {SDL_CONTROLLER_BUTTON_Y, 3},
                                                    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
                                                    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
                                                    {SDL_CONTROLLER_BUTTON_BACK, 6},
                                                    {SDL_CONTROLLER_BUTTON_START, 7},
                                                    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8},
                                                    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9},
                                                    {SDL_CONTROLLER_BUTTON_GUIDE, 10},
                                                    {SDL_CONTROLLER_BUTTON_DPAD_UP, 11},
                                                    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 12},
                                                    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 13},
                                                    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 14},
                                                    {SDL_CONTROLLER_BUTTON_MISC1, -1},
                                                    {SDL_CONTROLLER_BUTTON_INVALID, -1}};
    for (const auto& [sdl, raw] : table)
        EXPECT_EQ(GameControllerLayout::buttonFromSdl(sdl), raw) << sdl;
}

TEST(GameControllerLayout, SixAxesWithTriggersRestingAtMinusOne) {
    std::array<int16_t, 6> rest{};
    // The result's order is left x, left y, left trigger, right x, right y, right trigger, unlike
    // SDL's, which puts both triggers last. A trigger's 0 to 32767 is stretched over -1 to 1, so
    // zero input gives -1 at indexes 2 and 5.
    EXPECT_EQ(GameControllerLayout::axesFromSdl(rest), (std::vector<double>{0, 0, -1, 0, 0, -1}));
    std::array<int16_t, 6> full{};
    full[SDL_CONTROLLER_AXIS_LEFTX] = -32768;
    full[SDL_CONTROLLER_AXIS_RIGHTY] = 32767;
    full[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 32767;
    full[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 32767;
    // Compared exactly, so -32768 and 32767 must both reach full scale, although their magnitudes
    // differ by one.
    EXPECT_EQ(GameControllerLayout::axesFromSdl(full), (std::vector<double>{-1, 0, 1, 0, 1, 1}));
}

TEST(ControllerSlots, CompactIdsReuseTheLowestFreeOne) {
    ControllerSlots slots;
    EXPECT_EQ(slots.add(40), 0);
    EXPECT_EQ(slots.add(41), 1);
    // Adding a device that already holds a slot returns that slot and takes no second one.
    EXPECT_EQ(slots.add(40), 0);
    EXPECT_EQ(slots.remove(40), 0);
    EXPECT_EQ(slots.remove(40), -1);
    EXPECT_EQ(slots.add(57), 0);
    // Device 57 has taken the freed 0 and 41 still holds 1, so the next free slot is 2.
    EXPECT_EQ(slots.add(58), 2);
    EXPECT_EQ(slots.deviceOf(41), 1);
    EXPECT_EQ(slots.deviceOf(99), -1);
}

} // namespace
} // namespace platform
