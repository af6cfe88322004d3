/*
 * Defines the input ids once, as a macro table that applies a given macro to each name and value.
 * The class expands it into constants and the source file expands it into the lookup maps, so a
 * new row reaches both. Two ids are negative and stand apart from the ordinary inputs: ANY is -2
 * and NONE is -1.
 */
#pragma once
#include <map>
#include <optional>
#include <string>

namespace feather {

// clang-format off
#define FE_GAMEPAD_INPUT_TABLE(ID_) \
    ID_(ANY, -2) ID_(A, 0) ID_(B, 1) ID_(X, 2) ID_(Y, 3) ID_(LEFT_SHOULDER, 4) ID_(RIGHT_SHOULDER, 5) \
    ID_(BACK, 6) ID_(START, 7) ID_(LEFT_STICK_CLICK, 8) ID_(RIGHT_STICK_CLICK, 9) ID_(GUIDE, 10) \
    ID_(DPAD_UP, 11) ID_(DPAD_DOWN, 12) ID_(DPAD_LEFT, 13) ID_(DPAD_RIGHT, 14) \
    ID_(LEFT_TRIGGER_BUTTON, 15) ID_(RIGHT_TRIGGER_BUTTON, 16) ID_(LEFT_TRIGGER, 17) \
    ID_(RIGHT_TRIGGER, 18) ID_(LEFT_ANALOG_STICK, 19) ID_(RIGHT_ANALOG_STICK, 20) ID_(DPAD, 21) \
    ID_(LEFT_TRIGGER_FAKE, 22) ID_(RIGHT_TRIGGER_FAKE, 23) ID_(LEFT_STICK_FAKE, 24) \
    ID_(RIGHT_STICK_FAKE, 25) ID_(TILT_PITCH, 26) ID_(TILT_ROLL, 27) ID_(POINTER_X, 28) \
    ID_(POINTER_Y, 29) ID_(EXTRA_0, 30) ID_(EXTRA_1, 31) ID_(EXTRA_2, 32) ID_(EXTRA_3, 33) \
    ID_(LEFT_STICK_DIGITAL_UP, 34) ID_(LEFT_STICK_DIGITAL_RIGHT, 35) ID_(LEFT_STICK_DIGITAL_DOWN, 36) \
    ID_(LEFT_STICK_DIGITAL_LEFT, 37) ID_(RIGHT_STICK_DIGITAL_UP, 38) ID_(RIGHT_STICK_DIGITAL_RIGHT, 39) \
    ID_(RIGHT_STICK_DIGITAL_DOWN, 40) ID_(RIGHT_STICK_DIGITAL_LEFT, 41)
// clang-format on

// The model-independent names of a pad's inputs; each model's mapping turns them into its raw ids.
class FeGamepadInputID {
public:
    FeGamepadInputID() = delete;

// Turns the row ID_(DPAD_UP, 11) into static constexpr int DPAD_UP = 11. The table macro itself
// stays defined because the source file expands it again.
#define FE_GAMEPAD_INPUT_CONSTANT(name, value) static constexpr int name = value;
    FE_GAMEPAD_INPUT_TABLE(FE_GAMEPAD_INPUT_CONSTANT)
#undef FE_GAMEPAD_INPUT_CONSTANT
    static constexpr int NONE = -1;

    // NONE is not a row of the table, so neither map holds it.
    static const std::map<std::string, int>& fromStringMap();
    static const std::map<int, std::string>& toStringMap();
    // Upper-cases ASCII letters only; an unknown name gives NONE.
    static int fromString(const std::string& s);
    // Empty for an id without a row, NONE included.
    static std::optional<std::string> toString(int id);
};

} // namespace feather
