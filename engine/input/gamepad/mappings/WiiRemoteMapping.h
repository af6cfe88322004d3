#pragma once
#include "engine/input/gamepad/mappings/FeGamepadMapping.h"

namespace feather {

// The mapping of Wii remotes: its tables and sticks follow the attachment.
class WiiRemoteMapping : public FeGamepadMapping {
public:
    static constexpr int LEFT_ANALOG_STICK_FAKE_X = 20;
    static constexpr int LEFT_ANALOG_STICK_FAKE_Y = 21;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_X = 22;
    static constexpr int RIGHT_ANALOG_STICK_FAKE_Y = 23;

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int id) const override;
    bool isAxisForMotion(int axisIndex) const override;
    bool isAxisFlipped(int axisIndex) const override;
    int axisIndexToRawID(int axisIndex) const override;
    int checkForFakeAxis(int id) const override;
    FeGamepadAttachment set_attachment(FeGamepadAttachment value) override;

    int getIDClassicController(int rawID) const;
    int getIDNunchuk(int rawID) const;
    int getIDDefault(int rawID) const;
    int getRawClassicController(int id) const;
    int getRawNunchuk(int id) const;
    int getRawDefault(int id) const;
};

} // namespace feather
