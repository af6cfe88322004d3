#pragma once

namespace feather {

class FeGamepad;

// Stick, trigger and pointer values of a pad, as the pad gives them.
class FeGamepadAnalogValueList {
public:
    FeGamepad* gamepad;

    explicit FeGamepadAnalogValueList(FeGamepad* gamepad) : gamepad(gamepad) {}

    double get_LEFT_STICK_X() const;
    double get_LEFT_STICK_Y() const;
    double get_RIGHT_STICK_X() const;
    double get_RIGHT_STICK_Y() const;
    double get_LEFT_TRIGGER() const;
    double get_RIGHT_TRIGGER() const;
    double get_POINTER_X() const;
    double get_POINTER_Y() const;
    double getAxis(int id) const;
    double getXAxis(int id) const;
    double getYAxis(int id) const;
};

} // namespace feather
