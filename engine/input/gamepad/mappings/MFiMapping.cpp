#include "engine/input/gamepad/mappings/MFiMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/MFiID.h"
#include "engine/input/gamepad/mappings/FeMappingTable.h"

namespace feather {

using ID = FeGamepadInputID;

namespace {
constexpr std::initializer_list<FeMappingRow> ROWS = {
        {ID::A, 6, true},
        {ID::B, 7, true},
        {ID::X, 8, true},
        {ID::Y, 9, true},
        {ID::LEFT_SHOULDER, 15, true},
        {ID::RIGHT_SHOULDER, 16, true},
        {ID::BACK, 10, true},
        {ID::START, 12, true},
        {ID::LEFT_STICK_CLICK, 13, true},
        {ID::RIGHT_STICK_CLICK, 14, true},
        {ID::GUIDE, 11, true},
        {ID::DPAD_UP, 17, true},
        {ID::DPAD_DOWN, 18, true},
        {ID::DPAD_LEFT, 19, true},
        {ID::DPAD_RIGHT, 20, true},
        {ID::LEFT_TRIGGER, 4, false},
        {ID::RIGHT_TRIGGER, 5, false},
        {ID::LEFT_TRIGGER_FAKE, 4, false},
        {ID::RIGHT_TRIGGER_FAKE, 5, false}};
} // namespace

void MFiMapping::initValues() {
    leftStick = &MFiID::LEFT_ANALOG_STICK;
    rightStick = &MFiID::RIGHT_ANALOG_STICK;
}

int MFiMapping::getID(int rawID) const {
    int id = FeMappingTable::idFor(ROWS, rawID);
    if (id != -1) return id;
    return FeMappingTable::stickDirectionID(leftStick, rightStick, rawID);
}

int MFiMapping::getRawID(int id) const {
    if (id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT)
        return FeMappingTable::stickDirectionRaw(&MFiID::LEFT_ANALOG_STICK, &MFiID::RIGHT_ANALOG_STICK, id);
    return FeMappingTable::rawFor(ROWS, id);
}

int MFiMapping::axisIndexToRawID(int axisIndex) const {
    return axisIndex;
}

} // namespace feather
