#pragma once
#include "engine/input/gamepad/FeGamepadAnalogStick.h"

namespace feather {

// The raw numbers of one controller model: button ids, axis indices (marked) and its sticks.
class MFiID {
public:
    MFiID() = delete;
    static constexpr int A = 6, B = 7, X = 8, Y = 9, LB = 15, RB = 16, BACK = 10, START = 12;
    static constexpr int LEFT_STICK_CLICK = 13, RIGHT_STICK_CLICK = 14, GUIDE = 11;
    static constexpr int DPAD_UP = 17, DPAD_DOWN = 18, DPAD_LEFT = 19, DPAD_RIGHT = 20;
    static constexpr FeGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 21, .down = 22, .left = 23, .right = 24}};
    static constexpr FeGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 25, .down = 26, .left = 27, .right = 28}};
    // Axis indices.
    static constexpr int LEFT_TRIGGER = 4, RIGHT_TRIGGER = 5;
};

} // namespace feather
