#pragma once

namespace feather {

class FeGamepad;

// Whether a stick's axes just moved past the dead zone or just came back, read from the axes'
// pseudo-buttons.
class FeGamepadAnalogStateList {
public:
    FeGamepad* gamepad;
    int status;

    FeGamepadAnalogStateList(int status, FeGamepad* gamepad) : gamepad(gamepad), status(status) {}

    bool get_LEFT_STICK() const;
    bool get_LEFT_STICK_X() const;
    bool get_LEFT_STICK_Y() const;
    bool get_RIGHT_STICK() const;
    bool get_RIGHT_STICK_X() const;
    bool get_RIGHT_STICK_Y() const;
    // The stick as a whole has the status; an axis at rest does not count against it.
    bool checkXY(int id) const;
    bool checkX(int id) const;
    bool checkY(int id) const;
    bool checkRaw(int axisIndex, int status) const;
};

} // namespace feather
