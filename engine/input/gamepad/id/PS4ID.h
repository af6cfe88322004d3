#pragma once
#include "engine/input/gamepad/FeGamepadAnalogStick.h"

namespace feather {

// The raw numbers of one controller model: button ids, axis indices (marked) and its sticks.
class PS4ID {
public:
    PS4ID() = delete;
    static constexpr int SQUARE = 0, X = 1, CIRCLE = 2, TRIANGLE = 3, L1 = 4, R1 = 5, SHARE = 8, OPTIONS = 9;
    static constexpr int LEFT_STICK_CLICK = 10, RIGHT_STICK_CLICK = 11, PS = 12, TOUCHPAD_CLICK = 13;
    // Axis indices.
    static constexpr int L2 = 3, R2 = 4;
    static constexpr FeGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 27, .down = 28, .left = 29, .right = 30}};
    static constexpr FeGamepadAnalogStick RIGHT_ANALOG_STICK{2, 5, {.up = 31, .down = 32, .left = 33, .right = 34}};
    static constexpr int DPAD_LEFT = 15, DPAD_RIGHT = 16, DPAD_DOWN = 17, DPAD_UP = 18;
};

} // namespace feather
