#pragma once
#include "engine/input/gamepad/FeGamepadAnalogStick.h"

namespace feather {

// The raw numbers of one controller model: button ids, axis indices (marked) and its sticks.
class PSVitaID {
public:
    PSVitaID() = delete;
    static constexpr int X = 6, CIRCLE = 7, SQUARE = 8, TRIANGLE = 9, SELECT = 10, START = 12, L = 15, R = 16;
    static constexpr int DPAD_UP = 17, DPAD_DOWN = 18, DPAD_LEFT = 19, DPAD_RIGHT = 20;
    static constexpr FeGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 21, .down = 22, .left = 23, .right = 24}};
    static constexpr FeGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 25, .down = 26, .left = 27, .right = 28}};
};

} // namespace feather
