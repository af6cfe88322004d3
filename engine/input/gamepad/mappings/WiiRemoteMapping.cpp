#include "engine/input/gamepad/mappings/WiiRemoteMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/WiiRemoteID.h"
#include "engine/input/gamepad/mappings/FeMappingTable.h"

namespace feather {

using ID = FeGamepadInputID;

namespace {
constexpr std::initializer_list<FeMappingRow> DEFAULT_ROWS = {
        {ID::A, 2, true},
        {ID::B, 3, true},
        {ID::X, 0, true},
        {ID::Y, 1, true},
        {ID::BACK, 5, true},
        {ID::START, 4, true},
        {ID::GUIDE, 6, true},
        {ID::DPAD_UP, 14, true},
        {ID::DPAD_DOWN, 15, true},
        {ID::DPAD_LEFT, 16, true},
        {ID::DPAD_RIGHT, 17, true},
        {ID::TILT_PITCH, 2, false},
        {ID::TILT_ROLL, 3, false}};
constexpr std::initializer_list<FeMappingRow> NUNCHUK_ROWS = {
        {ID::A, 0, true},
        {ID::B, 1, true},
        {ID::X, 4, true},
        {ID::Y, 5, true},
        {ID::LEFT_SHOULDER, 2, true},
        {ID::BACK, 7, true},
        {ID::START, 6, true},
        {ID::GUIDE, 8, true},
        {ID::DPAD_UP, 29, true},
        {ID::DPAD_DOWN, 28, true},
        {ID::DPAD_LEFT, 30, true},
        {ID::DPAD_RIGHT, 31, true},
        {ID::LEFT_TRIGGER, 3, true},
        {ID::TILT_PITCH, 3, false},
        {ID::TILT_ROLL, 2, false}};
constexpr std::initializer_list<FeMappingRow> CLASSIC_ROWS = {
        {ID::A, 1, true},
        {ID::B, 0, true},
        {ID::X, 2, true},
        {ID::Y, 3, true},
        {ID::LEFT_SHOULDER, 6, true},
        {ID::RIGHT_SHOULDER, 7, true},
        {ID::BACK, 9, true},
        {ID::START, 8, true},
        {ID::GUIDE, 10, true},
        {ID::DPAD_UP, 25, true},
        {ID::DPAD_DOWN, 24, true},
        {ID::DPAD_LEFT, 26, true},
        {ID::DPAD_RIGHT, 27, true},
        {ID::LEFT_TRIGGER, 4, true},
        {ID::RIGHT_TRIGGER, 5, true},
        {ID::EXTRA_0, 11, true},
        {ID::EXTRA_1, 12, true}};

bool isStickDirection(int id) {
    return id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT;
}
} // namespace

void WiiRemoteMapping::initValues() {
    supportsMotion = true;
}

FeGamepadAttachment WiiRemoteMapping::set_attachment(FeGamepadAttachment value) {
    const bool extension = value == FeGamepadAttachment::WII_NUNCHUCK || value == FeGamepadAttachment::WII_CLASSIC_CONTROLLER;
    leftStick = extension ? &WiiRemoteID::LEFT_ANALOG_STICK : &WiiRemoteID::REMOTE_DPAD;
    rightStick = value == FeGamepadAttachment::WII_CLASSIC_CONTROLLER ? &WiiRemoteID::RIGHT_ANALOG_STICK : nullptr;
    return FeGamepadMapping::set_attachment(value);
}

int WiiRemoteMapping::getID(int rawID) const {
    switch (attachment) {
    case FeGamepadAttachment::WII_NUNCHUCK:
        return getIDNunchuk(rawID);
    case FeGamepadAttachment::WII_CLASSIC_CONTROLLER:
        return getIDClassicController(rawID);
    default:
        return getIDDefault(rawID);
    }
}

int WiiRemoteMapping::getRawID(int id) const {
    switch (attachment) {
    case FeGamepadAttachment::WII_NUNCHUCK:
        return getRawNunchuk(id);
    case FeGamepadAttachment::WII_CLASSIC_CONTROLLER:
        return getRawClassicController(id);
    default:
        return getRawDefault(id);
    }
}

int WiiRemoteMapping::getIDClassicController(int rawID) const {
    int id = FeMappingTable::idFor(CLASSIC_ROWS, rawID);
    if (id != -1) return id;
    return FeMappingTable::stickDirectionID(leftStick, rightStick, rawID);
}

int WiiRemoteMapping::getIDNunchuk(int rawID) const {
    return FeMappingTable::idFor(NUNCHUK_ROWS, rawID);
}

int WiiRemoteMapping::getIDDefault(int rawID) const {
    return FeMappingTable::idFor(DEFAULT_ROWS, rawID);
}

int WiiRemoteMapping::getRawClassicController(int id) const {
    if (isStickDirection(id))
        return FeMappingTable::stickDirectionRaw(&WiiRemoteID::LEFT_ANALOG_STICK, &WiiRemoteID::RIGHT_ANALOG_STICK, id);
    return FeMappingTable::rawFor(CLASSIC_ROWS, id);
}

int WiiRemoteMapping::getRawNunchuk(int id) const {
    if (isStickDirection(id)) return FeMappingTable::stickDirectionRaw(&WiiRemoteID::LEFT_ANALOG_STICK, nullptr, id);
    return FeMappingTable::rawFor(NUNCHUK_ROWS, id);
}

int WiiRemoteMapping::getRawDefault(int id) const {
    return FeMappingTable::rawFor(DEFAULT_ROWS, id);
}

int WiiRemoteMapping::checkForFakeAxis(int id) const {
    if (attachment == FeGamepadAttachment::WII_NUNCHUCK && id == ID::LEFT_TRIGGER) return WiiRemoteID::NUNCHUK_Z;
    return -1;
}

int WiiRemoteMapping::axisIndexToRawID(int axisIndex) const {
    if (attachment != FeGamepadAttachment::WII_CLASSIC_CONTROLLER && axisIndex == WiiRemoteID::REMOTE_NULL_AXIS)
        return -1;
    if (leftStick != nullptr) {
        const bool remote = attachment == FeGamepadAttachment::NONE;
        if (axisIndex == leftStick->x) return remote ? WiiRemoteID::REMOTE_DPAD_X : LEFT_ANALOG_STICK_FAKE_X;
        if (axisIndex == leftStick->y) return remote ? WiiRemoteID::REMOTE_DPAD_Y : LEFT_ANALOG_STICK_FAKE_Y;
    }
    if (rightStick != nullptr) {
        if (axisIndex == rightStick->x) return RIGHT_ANALOG_STICK_FAKE_X;
        if (axisIndex == rightStick->y) return RIGHT_ANALOG_STICK_FAKE_Y;
    }
    return axisIndex;
}

bool WiiRemoteMapping::isAxisForMotion(int axisIndex) const {
    if (attachment == FeGamepadAttachment::NONE)
        return axisIndex == WiiRemoteID::REMOTE_TILT_PITCH || axisIndex == WiiRemoteID::REMOTE_TILT_ROLL;
    if (attachment == FeGamepadAttachment::WII_NUNCHUCK)
        return axisIndex == WiiRemoteID::NUNCHUK_TILT_PITCH || axisIndex == WiiRemoteID::NUNCHUK_TILT_ROLL;
    return false;
}

bool WiiRemoteMapping::isAxisFlipped(int axisIndex) const {
    return axisIndex == WiiRemoteID::REMOTE_NULL_AXIS;
}

} // namespace feather
