#include "engine/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/id/MayflashWiiRemoteID.h"
#include "engine/input/gamepad/mappings/FeMappingTable.h"

namespace feather {

using ID = FeGamepadInputID;

namespace {
constexpr std::initializer_list<FeMappingRow> DEFAULT_ROWS = {
        {ID::A, 2, true},
        {ID::B, 3, true},
        {ID::X, 0, true},
        {ID::Y, 1, true},
        {ID::BACK, 4, true},
        {ID::START, 5, true},
        {ID::GUIDE, 11, true},
        {ID::DPAD_UP, 22, true},
        {ID::DPAD_DOWN, 23, true},
        {ID::DPAD_LEFT, 24, true},
        {ID::DPAD_RIGHT, 25, true}};
constexpr std::initializer_list<FeMappingRow> NUNCHUK_ROWS = {
        {ID::A, 2, true},
        {ID::B, 3, true},
        {ID::X, 0, true},
        {ID::Y, 1, true},
        {ID::LEFT_SHOULDER, 7, true},
        {ID::BACK, 4, true},
        {ID::START, 5, true},
        {ID::GUIDE, 11, true},
        {ID::DPAD_UP, 13, true},
        {ID::DPAD_DOWN, 12, true},
        {ID::DPAD_LEFT, 14, true},
        {ID::DPAD_RIGHT, 15, true},
        {ID::LEFT_TRIGGER, 6, true},
        {ID::POINTER_X, 2, false},
        {ID::POINTER_Y, 3, false}};
constexpr std::initializer_list<FeMappingRow> CLASSIC_ROWS = {
        {ID::A, 2, true},
        {ID::B, 3, true},
        {ID::X, 0, true},
        {ID::Y, 1, true},
        {ID::LEFT_SHOULDER, 6, true},
        {ID::RIGHT_SHOULDER, 7, true},
        {ID::BACK, 8, true},
        {ID::START, 9, true},
        {ID::GUIDE, 11, true},
        {ID::DPAD_UP, 13, true},
        {ID::DPAD_DOWN, 12, true},
        {ID::DPAD_LEFT, 14, true},
        {ID::DPAD_RIGHT, 15, true},
        {ID::LEFT_TRIGGER, 4, true},
        {ID::RIGHT_TRIGGER, 5, true},
        {ID::EXTRA_0, -1, false},
        {ID::EXTRA_1, -1, false}};

bool isStickDirection(int id) {
    return id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT;
}
} // namespace

void MayflashWiiRemoteMapping::initValues() {
    supportsPointer = true;
}

FeGamepadAttachment MayflashWiiRemoteMapping::set_attachment(FeGamepadAttachment value) {
    const bool extension = value == FeGamepadAttachment::WII_NUNCHUCK || value == FeGamepadAttachment::WII_CLASSIC_CONTROLLER;
    leftStick = extension ? &MayflashWiiRemoteID::LEFT_ANALOG_STICK : &MayflashWiiRemoteID::REMOTE_DPAD;
    rightStick = value == FeGamepadAttachment::WII_CLASSIC_CONTROLLER ? &MayflashWiiRemoteID::RIGHT_ANALOG_STICK : nullptr;
    return FeGamepadMapping::set_attachment(value);
}

int MayflashWiiRemoteMapping::getID(int rawID) const {
    switch (attachment) {
    case FeGamepadAttachment::WII_NUNCHUCK:
        return getIDNunchuk(rawID);
    case FeGamepadAttachment::WII_CLASSIC_CONTROLLER:
        return getIDClassicController(rawID);
    default:
        return getIDDefault(rawID);
    }
}

int MayflashWiiRemoteMapping::getRawID(int id) const {
    switch (attachment) {
    case FeGamepadAttachment::WII_NUNCHUCK:
        return getRawNunchuk(id);
    case FeGamepadAttachment::WII_CLASSIC_CONTROLLER:
        return getRawClassicController(id);
    default:
        return getRawDefault(id);
    }
}

int MayflashWiiRemoteMapping::getIDClassicController(int rawID) const {
    int id = FeMappingTable::idFor(CLASSIC_ROWS, rawID);
    if (id != -1) return id;
    return FeMappingTable::stickDirectionID(leftStick, rightStick, rawID);
}

int MayflashWiiRemoteMapping::getIDNunchuk(int rawID) const {
    return FeMappingTable::idFor(NUNCHUK_ROWS, rawID);
}

int MayflashWiiRemoteMapping::getIDDefault(int rawID) const {
    return FeMappingTable::idFor(DEFAULT_ROWS, rawID);
}

int MayflashWiiRemoteMapping::getRawClassicController(int id) const {
    if (isStickDirection(id))
        return FeMappingTable::stickDirectionRaw(&MayflashWiiRemoteID::LEFT_ANALOG_STICK, &MayflashWiiRemoteID::RIGHT_ANALOG_STICK, id);
    return FeMappingTable::rawFor(CLASSIC_ROWS, id);
}

int MayflashWiiRemoteMapping::getRawNunchuk(int id) const {
    if (isStickDirection(id)) return FeMappingTable::stickDirectionRaw(&MayflashWiiRemoteID::LEFT_ANALOG_STICK, nullptr, id);
    return FeMappingTable::rawFor(NUNCHUK_ROWS, id);
}

int MayflashWiiRemoteMapping::getRawDefault(int id) const {
    return FeMappingTable::rawFor(DEFAULT_ROWS, id);
}

int MayflashWiiRemoteMapping::checkForFakeAxis(int id) const {
    if (attachment == FeGamepadAttachment::WII_NUNCHUCK && id == ID::LEFT_TRIGGER)
        return MayflashWiiRemoteID::NUNCHUK_Z;
    if (attachment == FeGamepadAttachment::WII_CLASSIC_CONTROLLER) {
        if (id == ID::LEFT_TRIGGER) return MayflashWiiRemoteID::LEFT_TRIGGER_FAKE;
        if (id == ID::RIGHT_TRIGGER) return MayflashWiiRemoteID::RIGHT_TRIGGER_FAKE;
    }
    return -1;
}

int MayflashWiiRemoteMapping::axisIndexToRawID(int axisIndex) const {
    if (leftStick != nullptr) {
        const bool remote = attachment == FeGamepadAttachment::NONE;
        if (axisIndex == leftStick->x) return remote ? REMOTE_DPAD_X : LEFT_ANALOG_STICK_FAKE_X;
        if (axisIndex == leftStick->y) return remote ? REMOTE_DPAD_Y : LEFT_ANALOG_STICK_FAKE_Y;
    }
    if (rightStick != nullptr) {
        if (axisIndex == rightStick->x) return RIGHT_ANALOG_STICK_FAKE_X;
        if (axisIndex == rightStick->y) return RIGHT_ANALOG_STICK_FAKE_Y;
    }
    return axisIndex;
}

} // namespace feather
