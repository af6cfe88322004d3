#include "engine/input/gamepad/mappings/LogitechMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/LogitechID.h"
#include "engine/input/gamepad/mappings/FeMappingTable.h"

namespace feather {

using ID = FeGamepadInputID;

namespace {
constexpr std::initializer_list<FeMappingRow> ROWS = {
        {ID::A, 1, true},
        {ID::B, 2, true},
        {ID::X, 0, true},
        {ID::Y, 3, true},
        {ID::LEFT_SHOULDER, 4, true},
        {ID::RIGHT_SHOULDER, 5, true},
        {ID::BACK, 8, true},
        {ID::START, 9, true},
        {ID::LEFT_STICK_CLICK, 10, true},
        {ID::RIGHT_STICK_CLICK, 11, true},
        {ID::GUIDE, -5, true},
        {ID::DPAD_UP, 16, true},
        {ID::DPAD_DOWN, 17, true},
        {ID::DPAD_LEFT, 18, true},
        {ID::DPAD_RIGHT, 19, true},
        {ID::LEFT_TRIGGER, 6, true},
        {ID::RIGHT_TRIGGER, 7, true},
        {ID::LEFT_TRIGGER_FAKE, 6, false},
        {ID::RIGHT_TRIGGER_FAKE, 7, false}};
} // namespace

void LogitechMapping::initValues() {
    leftStick = &LogitechID::LEFT_ANALOG_STICK;
    rightStick = &LogitechID::RIGHT_ANALOG_STICK;
}

int LogitechMapping::getID(int rawID) const {
    int id = FeMappingTable::idFor(ROWS, rawID);
    if (id != -1) return id;
    return FeMappingTable::stickDirectionID(leftStick, rightStick, rawID);
}

int LogitechMapping::getRawID(int id) const {
    if (id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT)
        return FeMappingTable::stickDirectionRaw(&LogitechID::LEFT_ANALOG_STICK, &LogitechID::RIGHT_ANALOG_STICK, id);
    return FeMappingTable::rawFor(ROWS, id);
}

int LogitechMapping::axisIndexToRawID(int axisIndex) const {
    if (leftStick != nullptr && axisIndex == leftStick->x) return LEFT_ANALOG_STICK_FAKE_X;
    if (leftStick != nullptr && axisIndex == leftStick->y) return LEFT_ANALOG_STICK_FAKE_Y;
    if (rightStick != nullptr && axisIndex == rightStick->x) return RIGHT_ANALOG_STICK_FAKE_X;
    if (rightStick != nullptr && axisIndex == rightStick->y) return RIGHT_ANALOG_STICK_FAKE_Y;
    return axisIndex;
}

} // namespace feather
