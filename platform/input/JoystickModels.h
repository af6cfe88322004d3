#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The model codes that a "deviceAdded" joystick event carries in `x`. A pad that SDL's controller
// database knows is reported in the database's layout as XINPUT; any other pad is opened as a plain
// joystick, its buttons and axes passed on as SDL numbers them, and its code told from what SDL says of
// it, so that the engine reads it through the mapping of its model.
class JoystickModels {
public:
    JoystickModels() = delete;

    static constexpr int XINPUT = 0;
    static constexpr int UNKNOWN = 1;
    static constexpr int PS4 = 2;
    static constexpr int OUYA = 3;
    static constexpr int MAYFLASH_WII_REMOTE = 4;
    static constexpr int WII_REMOTE = 5;

    // From the name SDL gives the device (compared without regard to case) and its USB vendor and
    // product numbers (0 when unknown).
    static int codeFor(const std::string& name, std::uint16_t vendor, std::uint16_t product);
};

} // namespace platform
