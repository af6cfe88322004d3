/*
 * Puts three families of names, REMOTE_, NUNCHUK_ and CLASSIC_, over one range of raw numbers, so
 * a number has meaning only together with the attachment in use. Raw 0, for instance, is
 * REMOTE_ONE and NUNCHUK_ONE but also CLASSIC_Y. The constants are compile-time values, and the
 * sticks add raw ids for their directions above the button numbers.
 */
#pragma once
#include "engine/input/gamepad/FeGamepadAnalogStick.h"

namespace feather {

// The raw numbers of one controller model: button ids, axis indices (marked) and its sticks.
class MayflashWiiRemoteID {
public:
    MayflashWiiRemoteID() = delete;
    static constexpr int REMOTE_ONE = 0, REMOTE_TWO = 1, REMOTE_A = 2, REMOTE_B = 3, REMOTE_MINUS = 4;
    static constexpr int REMOTE_PLUS = 5, REMOTE_HOME = 11;
    static constexpr int NUNCHUK_Z = 6, NUNCHUK_C = 7, NUNCHUK_DPAD_DOWN = 12, NUNCHUK_DPAD_UP = 13;
    static constexpr int NUNCHUK_DPAD_LEFT = 14, NUNCHUK_DPAD_RIGHT = 15, NUNCHUK_MINUS = 4, NUNCHUK_PLUS = 5;
    static constexpr int NUNCHUK_HOME = 11, NUNCHUK_ONE = 0, NUNCHUK_TWO = 1, NUNCHUK_A = 2, NUNCHUK_B = 3;
    static constexpr int CLASSIC_Y = 0, CLASSIC_X = 1, CLASSIC_B = 2, CLASSIC_A = 3, CLASSIC_L = 4, CLASSIC_R = 5;
    static constexpr int CLASSIC_ZL = 6, CLASSIC_ZR = 7, CLASSIC_SELECT = 8, CLASSIC_START = 9, CLASSIC_HOME = 11;
    static constexpr int CLASSIC_DPAD_DOWN = 12, CLASSIC_DPAD_UP = 13, CLASSIC_DPAD_LEFT = 14, CLASSIC_DPAD_RIGHT = 15;
    // As -1 is the answer for no button, FeMappingTable::idFor never turns it back into an id.
    static constexpr int CLASSIC_ONE = -1, CLASSIC_TWO = -1;
    // Axis indices.
    static constexpr int NUNCHUK_POINTER_X = 2, NUNCHUK_POINTER_Y = 3;
    // Reads axes 0 and 1, as LEFT_ANALOG_STICK does, but its directions have raw ids of their own.
    static constexpr FeGamepadAnalogStick REMOTE_DPAD{
        0, 1, {.up = 22, .down = 23, .left = 24, .right = 25, .threshold = 0.5, .mode = FeAnalogToDigitalMode::ONLY_DIGITAL}};
    static constexpr FeGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 26, .down = 27, .left = 28, .right = 29}};
    static constexpr FeGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 30, .down = 31, .left = 32, .right = 33}};
    static constexpr int LEFT_TRIGGER_FAKE = 4, RIGHT_TRIGGER_FAKE = 5;
    // These repeat the direction ids inside REMOTE_DPAD, so both places must change together.
    static constexpr int REMOTE_DPAD_UP = 22, REMOTE_DPAD_DOWN = 23, REMOTE_DPAD_LEFT = 24, REMOTE_DPAD_RIGHT = 25;
};

} // namespace feather
