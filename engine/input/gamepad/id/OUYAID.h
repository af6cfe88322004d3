#pragma once
#include "engine/input/gamepad/FeGamepadAnalogStick.h"

namespace feather {

// The raw numbers of one controller model: button ids, axis indices (marked) and its sticks.
class OUYAID {
public:
    OUYAID() = delete;
    static constexpr int O = 0, U = 3, Y = 4, A = 1, LB = 6, RB = 7, LEFT_STICK_CLICK = 10, RIGHT_STICK_CLICK = 11;
    static constexpr int HOME = 2, LEFT_TRIGGER = 8, RIGHT_TRIGGER = 9;
    static constexpr int DPAD_LEFT = 13, DPAD_RIGHT = 14, DPAD_DOWN = 15, DPAD_UP = 16;
    static constexpr FeGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 23, .down = 24, .left = 25, .right = 26}};
    static constexpr FeGamepadAnalogStick RIGHT_ANALOG_STICK{11, 14, {.up = 27, .down = 28, .left = 29, .right = 30}};
    // Axis indices; named only, no operation uses them.
    static constexpr int LEFT_TRIGGER_ANALOG = 17, RIGHT_TRIGGER_ANALOG = 18;
};

} // namespace feather
