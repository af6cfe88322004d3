/*
 * Names the raw numbers of a remote on its own, with a nunchuk and with a classic controller. The
 * families overlap and do not agree: A is 2 as REMOTE_A but 0 as NUNCHUK_A and CLASSIC_A, so the
 * attachment must be known before a number is read. The direction ids of the d-pads and sticks, by
 * contrast, fill separate ranges between 14 and 39.
 */
#pragma once
#include "engine/input/gamepad/FeGamepadAnalogStick.h"

namespace feather {

// The raw numbers of one controller model: button ids, axis indices (marked) and its sticks.
class WiiRemoteID {
public:
    WiiRemoteID() = delete;
    static constexpr int REMOTE_ONE = 0, REMOTE_TWO = 1, REMOTE_A = 2, REMOTE_B = 3, REMOTE_PLUS = 4;
    static constexpr int REMOTE_MINUS = 5, REMOTE_HOME = 6;
    static constexpr int NUNCHUK_A = 0, NUNCHUK_B = 1, NUNCHUK_C = 2, NUNCHUK_Z = 3, NUNCHUK_ONE = 4;
    static constexpr int NUNCHUK_TWO = 5, NUNCHUK_PLUS = 6, NUNCHUK_MINUS = 7, NUNCHUK_HOME = 8;
    static constexpr int CLASSIC_A = 0, CLASSIC_B = 1, CLASSIC_Y = 2, CLASSIC_X = 3, CLASSIC_L = 4, CLASSIC_R = 5;
    static constexpr int CLASSIC_ZL = 6, CLASSIC_ZR = 7, CLASSIC_START = 8, CLASSIC_SELECT = 9;
    static constexpr int CLASSIC_HOME = 10, CLASSIC_ONE = 11, CLASSIC_TWO = 12;
    // Axis indices.
    static constexpr int REMOTE_TILT_PITCH = 2, REMOTE_TILT_ROLL = 3, NUNCHUK_TILT_PITCH = 3;
    // Pitch and roll trade places between the two: axis 2 is pitch on the remote but roll on the
    // nunchuk.
    static constexpr int NUNCHUK_TILT_ROLL = 2, REMOTE_NULL_AXIS = 4, NUNCHUK_NULL_AXIS = 4;
    // Shares axes 0 and 1 with LEFT_ANALOG_STICK; only the direction ids tell them apart.
    static constexpr FeGamepadAnalogStick REMOTE_DPAD{
        0, 1, {.up = 14, .down = 15, .left = 16, .right = 17, .threshold = 0.5, .mode = FeAnalogToDigitalMode::ONLY_DIGITAL}};
    static constexpr FeGamepadAnalogStick LEFT_ANALOG_STICK{0, 1, {.up = 32, .down = 33, .left = 34, .right = 35}};
    static constexpr FeGamepadAnalogStick RIGHT_ANALOG_STICK{2, 3, {.up = 36, .down = 37, .left = 38, .right = 39}};
    static constexpr int LEFT_TRIGGER_FAKE = 4, RIGHT_TRIGGER_FAKE = 5;
    // Must stay equal to the direction ids inside REMOTE_DPAD.
    static constexpr int REMOTE_DPAD_UP = 14, REMOTE_DPAD_DOWN = 15, REMOTE_DPAD_LEFT = 16, REMOTE_DPAD_RIGHT = 17;
    static constexpr int REMOTE_DPAD_X = 18, REMOTE_DPAD_Y = 19;
    static constexpr int CLASSIC_DPAD_DOWN = 24, CLASSIC_DPAD_UP = 25, CLASSIC_DPAD_LEFT = 26, CLASSIC_DPAD_RIGHT = 27;
    static constexpr int NUNCHUK_DPAD_DOWN = 28, NUNCHUK_DPAD_UP = 29, NUNCHUK_DPAD_LEFT = 30, NUNCHUK_DPAD_RIGHT = 31;
};

} // namespace feather
