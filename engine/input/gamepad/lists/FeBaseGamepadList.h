#pragma once

namespace feather {

class FeGamepad;

// Answers, for one status, whether a pad's buttons have it exactly. Owned by its pad, so the plain
// back reference never outlives the pad.
class FeBaseGamepadList {
public:
    int status;
    FeGamepad* gamepad;

    FeBaseGamepadList(int status, FeGamepad* gamepad) : status(status), gamepad(gamepad) {}
    virtual ~FeBaseGamepadList() = default;

    bool check(int id) const;
    bool checkRaw(int rawID) const;
    virtual bool get_ANY() const;
};

} // namespace feather
