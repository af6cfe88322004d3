#include "engine/input/gamepad/mappings/PSVitaMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/PSVitaID.h"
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
        {ID::DPAD_UP, 17, true},
        {ID::DPAD_DOWN, 18, true},
        {ID::DPAD_LEFT, 19, true},
        {ID::DPAD_RIGHT, 20, true}};
} // namespace

void PSVitaMapping::initValues() {
    leftStick = &PSVitaID::LEFT_ANALOG_STICK;
    rightStick = &PSVitaID::RIGHT_ANALOG_STICK;
}

int PSVitaMapping::getID(int rawID) const {
    int id = FeMappingTable::idFor(ROWS, rawID);
    if (id != -1) return id;
    return FeMappingTable::stickDirectionID(leftStick, rightStick, rawID);
}

int PSVitaMapping::getRawID(int id) const {
    if (id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT)
        return FeMappingTable::stickDirectionRaw(&PSVitaID::LEFT_ANALOG_STICK, &PSVitaID::RIGHT_ANALOG_STICK, id);
    return FeMappingTable::rawFor(ROWS, id);
}

bool PSVitaMapping::isAxisFlipped(int axisIndex) const {
    return axisIndex == PSVitaID::LEFT_ANALOG_STICK.y || axisIndex == PSVitaID::RIGHT_ANALOG_STICK.y;
}

} // namespace feather
