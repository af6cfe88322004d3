/*
 * Translates inputs for a remote whose layout depends on what is plugged into it. The attachment
 * picks the rows, fake axes and motion axes to read from the table, and set_attachment also
 * repoints the inherited sticks. Sticks and attachment must therefore change together, through
 * that method and not by writing the field. Any attachment other than the nunchuk or classic
 * controller uses the bare remote's rows.
 */
#include "engine/input/gamepad/mappings/FeWiiMapping.h"

#include <algorithm>

#include "engine/input/gamepad/FeGamepadInputID.h"

namespace feather {

using ID = FeGamepadInputID;

namespace {

bool isStickDirection(int id) {
    return id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT;
}

} // namespace

// Leaves the sticks alone, because they depend on the attachment, which make applies before
// calling this.
void FeWiiMapping::initValues() {
    supportsMotion = _table.supportsMotion;
    supportsPointer = _table.supportsPointer;
}

FeGamepadAttachment FeWiiMapping::set_attachment(FeGamepadAttachment value) {
    const bool extension =
        value == FeGamepadAttachment::WII_NUNCHUCK || value == FeGamepadAttachment::WII_CLASSIC_CONTROLLER;
    // Tests the new value, since the attachment field still holds the old one until the base call
    // below. Without an extension, the remote's d-pad stands in as the left stick.
    leftStick = extension ? _table.leftStick : _table.remoteDpad;
    // Only the classic controller has a right stick; going back to a nunchuk or bare remote clears
    // it.
    rightStick = value == FeGamepadAttachment::WII_CLASSIC_CONTROLLER ? _table.rightStick : nullptr;
    return FeGamepadMapping::set_attachment(value);
}

int FeWiiMapping::getID(int rawID) const {
    switch (attachment) {
    case FeGamepadAttachment::WII_NUNCHUCK:
        return getIDNunchuk(rawID);
    case FeGamepadAttachment::WII_CLASSIC_CONTROLLER:
        return getIDClassicController(rawID);
    default:
        return getIDDefault(rawID);
    }
}

int FeWiiMapping::getRawID(int id) const {
    switch (attachment) {
    case FeGamepadAttachment::WII_NUNCHUCK:
        return getRawNunchuk(id);
    case FeGamepadAttachment::WII_CLASSIC_CONTROLLER:
        return getRawClassicController(id);
    default:
        return getRawDefault(id);
    }
}

int FeWiiMapping::getIDClassicController(int rawID) const {
    int id = FeMappingTable::idFor(_table.classicRows, rawID);
    if (id != -1) return id;
    // Reached only when no row matched, so a row takes precedence over a stick direction with the
    // same raw id.
    return FeMappingTable::stickDirectionID(leftStick, rightStick, rawID);
}

// Only the rows are searched, so a stick direction comes back only if a both-ways row lists it.
int FeWiiMapping::getIDNunchuk(int rawID) const {
    return FeMappingTable::idFor(_table.nunchukRows, rawID);
}

int FeWiiMapping::getIDDefault(int rawID) const {
    return FeMappingTable::idFor(_table.remoteRows, rawID);
}

int FeWiiMapping::getRawClassicController(int id) const {
    // Directions come from the table's sticks, not the inherited pointers, and no row can override
    // them.
    if (isStickDirection(id))
        return FeMappingTable::stickDirectionRaw(_table.leftStick, _table.rightStick, id);
    return FeMappingTable::rawFor(_table.classicRows, id);
}

int FeWiiMapping::getRawNunchuk(int id) const {
    // The null right stick makes all four of its directions answer -1.
    if (isStickDirection(id)) return FeMappingTable::stickDirectionRaw(_table.leftStick, nullptr, id);
    return FeMappingTable::rawFor(_table.nunchukRows, id);
}

int FeWiiMapping::getRawDefault(int id) const {
    return FeMappingTable::rawFor(_table.remoteRows, id);
}

// Maps an input id to the raw id of its fake axis for the current attachment; a bare remote has
// none.
int FeWiiMapping::checkForFakeAxis(int id) const {
    switch (attachment) {
    case FeGamepadAttachment::WII_NUNCHUCK:
        return FeMappingTable::rawFor(_table.nunchukFakeAxes, id);
    case FeGamepadAttachment::WII_CLASSIC_CONTROLLER:
        return FeMappingTable::rawFor(_table.classicFakeAxes, id);
    default:
        return -1;
    }
}

int FeWiiMapping::axisIndexToRawID(int axisIndex) const {
    // Must come before the fall-through at the end, which would otherwise give this axis the
    // button of its own number. A nullAxis of -1 means the table has none, and on the classic
    // controller the index is treated like any other.
    if (_table.nullAxis != -1 && attachment != FeGamepadAttachment::WII_CLASSIC_CONTROLLER &&
        axisIndex == _table.nullAxis)
        return -1;
    if (leftStick != nullptr) {
        // The same axis index drives different pseudo-buttons on a bare remote and on an
        // extension, so the two do not get mixed up.
        const bool remote = attachment == FeGamepadAttachment::NONE;
        if (axisIndex == leftStick->x) return remote ? _table.remoteDpadX : _table.leftStickFakeX;
        if (axisIndex == leftStick->y) return remote ? _table.remoteDpadY : _table.leftStickFakeY;
    }
    // Null unless a classic controller is attached; otherwise axes 2 and 3, say, pass through as
    // their own numbers.
    if (rightStick != nullptr) {
        if (axisIndex == rightStick->x) return _table.rightStickFakeX;
        if (axisIndex == rightStick->y) return _table.rightStickFakeY;
    }
    return axisIndex;
}

bool FeWiiMapping::isAxisForMotion(int axisIndex) const {
    // Stays empty for the classic controller, so none of its axes count as motion.
    std::span<const int> axes;
    if (attachment == FeGamepadAttachment::NONE) axes = _table.remoteMotionAxes;
    if (attachment == FeGamepadAttachment::WII_NUNCHUCK) axes = _table.nunchukMotionAxes;
    return std::find(axes.begin(), axes.end(), axisIndex) != axes.end();
}

bool FeWiiMapping::isAxisFlipped(int axisIndex) const {
    // The flipped axis is the same for every attachment, and -1 in the table means no axis is
    // flipped.
    return _table.flippedAxis != -1 && axisIndex == _table.flippedAxis;
}

} // namespace feather
