#pragma once

namespace feather {

class FeGamepad;

// The pad's pointer axes; 0 on models without them.
class FeGamepadPointerValueList {
public:
    FeGamepad* gamepad;

    explicit FeGamepadPointerValueList(FeGamepad* gamepad) : gamepad(gamepad) {}

    bool get_isSupported() const;
    double get_X() const;
    double get_Y() const;
    double getAxis(int id) const;
};

} // namespace feather
