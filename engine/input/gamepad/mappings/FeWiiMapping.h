#pragma once
#include <span>

#include "engine/input/gamepad/mappings/FeGamepadMapping.h"
#include "engine/input/gamepad/mappings/FeMappingTable.h"

namespace feather {

// Everything that tells one Wii remote's mapping from another's: a table for each attachment.
struct FeWiiTable {
    // Input id to raw id with nothing attached, with the nunchuk and with the classic controller.
    std::span<const FeMappingRow> remoteRows = {};
    std::span<const FeMappingRow> nunchukRows = {};
    std::span<const FeMappingRow> classicRows = {};
    // The remote's D-pad seen as a stick, and the sticks of the attachments.
    const FeGamepadAnalogStick* remoteDpad = nullptr;
    const FeGamepadAnalogStick* leftStick = nullptr;
    const FeGamepadAnalogStick* rightStick = nullptr;
    // The pseudo-buttons of the D-pad's axes and of the sticks' axes.
    int remoteDpadX = -1;
    int remoteDpadY = -1;
    int leftStickFakeX = -1;
    int leftStickFakeY = -1;
    int rightStickFakeX = -1;
    int rightStickFakeY = -1;
    // The axis that drives no button unless the classic controller is attached (-1 for none).
    int nullAxis = -1;
    // The motion axes with nothing attached and with the nunchuk.
    std::span<const int> remoteMotionAxes = {};
    std::span<const int> nunchukMotionAxes = {};
    // The axis whose values are negated whatever is attached (-1 for none).
    int flippedAxis = -1;
    // The buttons that stand in for axes (input id to raw id) with the nunchuk and with the classic
    // controller.
    std::span<const FeMappingRow> nunchukFakeAxes = {};
    std::span<const FeMappingRow> classicFakeAxes = {};
    bool supportsMotion = false;
    bool supportsPointer = false;
};

// The mapping of a Wii remote: every answer comes from the table of the current attachment. Each model
// keeps its own class, which only hands this its tables.
class FeWiiMapping : public FeGamepadMapping {
public:
    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int id) const override;
    bool isAxisForMotion(int axisIndex) const override;
    bool isAxisFlipped(int axisIndex) const override;
    int axisIndexToRawID(int axisIndex) const override;
    int checkForFakeAxis(int id) const override;
    // The sticks follow the attachment: the D-pad alone, the left stick with an extension, and the
    // right stick too with the classic controller.
    FeGamepadAttachment set_attachment(FeGamepadAttachment value) override;

    // One table each, whatever is attached.
    virtual int getIDClassicController(int rawID) const;
    virtual int getIDNunchuk(int rawID) const;
    virtual int getIDDefault(int rawID) const;
    virtual int getRawClassicController(int id) const;
    virtual int getRawNunchuk(int id) const;
    virtual int getRawDefault(int id) const;

protected:
    explicit FeWiiMapping(const FeWiiTable& table) : _table(table) {}

private:
    const FeWiiTable& _table;
};

} // namespace feather
