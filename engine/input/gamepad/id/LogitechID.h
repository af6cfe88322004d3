#pragma once
#include "engine/input/gamepad/FeGamepadAnalogStick.h"

namespace feather {

// The raw numbers of one controller model: button ids, axis indices (marked) and its sticks.
class LogitechID {
public:
    LogitechID() = delete;
    static constexpr int ONE = 0, TWO = 1, THREE = 2, FOUR = 3, FIVE = 4, SIX = 5, SEVEN = 6, EIGHT = 7;
    static constexpr int NINE = 8, TEN = 9, LEFT_STICK_CLICK = 10, RIGHT_STICK_CLICK = 11;
    static constexpr int DPAD_UP = 16, DPAD_DOWN = 17, DPAD_LEFT = 18, DPAD_RIGHT = 19;
    // The only raw id below -1: it names no button a pad can hold.
    static constexpr int LOGITECH = -5;
    static constexpr FeGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 24, .down = 25, .left = 26, .right = 27}};
    static constexpr FeGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 28, .down = 29, .left = 30, .right = 31}};
};

} // namespace feather
