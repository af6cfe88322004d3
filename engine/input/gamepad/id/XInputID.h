#pragma once
#include "engine/input/gamepad/FeGamepadAnalogStick.h"

namespace feather {

// The raw numbers of one controller model: button ids, axis indices (marked) and its sticks.
class XInputID {
public:
    XInputID() = delete;
    static constexpr int A = 0, B = 1, X = 2, Y = 3, LB = 4, RB = 5, BACK = 6, START = 7;
    static constexpr int LEFT_STICK_CLICK = 8, RIGHT_STICK_CLICK = 9, GUIDE = 10;
    static constexpr int DPAD_UP = 11, DPAD_DOWN = 12, DPAD_LEFT = 13, DPAD_RIGHT = 14;
    // Axis indices.
    static constexpr int LEFT_TRIGGER = 2, RIGHT_TRIGGER = 5;
    static constexpr FeGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 21, .down = 22, .left = 23, .right = 24}};
    static constexpr FeGamepadAnalogStick RIGHT_ANALOG_STICK{3, 4, {.up = 25, .down = 26, .left = 27, .right = 28}};
};

} // namespace feather
