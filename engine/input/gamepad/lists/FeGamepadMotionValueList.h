#pragma once

namespace feather {

class FeGamepad;

// The pad's motion axes; 0 on models without them.
class FeGamepadMotionValueList {
public:
    FeGamepad* gamepad;

    explicit FeGamepadMotionValueList(FeGamepad* gamepad) : gamepad(gamepad) {}

    bool get_isSupported() const;
    double get_TILT_PITCH() const;
    double get_TILT_ROLL() const;
    double getAxis(int id) const;
};

} // namespace feather
