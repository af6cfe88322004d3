/*
 * Answers the mapping questions from one model's table, which is held by reference and so must
 * outlive the mapping. The inherited stick pointers stay null until initValues copies them from
 * the table. getID and axisIndexToRawID use those copies, while getRawID and isAxisFlipped read
 * the table directly.
 */
#include "engine/input/gamepad/mappings/FeTableMapping.h"

#include "engine/input/gamepad/FeGamepadInputID.h"

namespace feather {

using ID = FeGamepadInputID;

void FeTableMapping::initValues() {
    leftStick = _table.leftStick;
    rightStick = _table.rightStick;
}

int FeTableMapping::getID(int rawID) const {
    int id = FeMappingTable::idFor(_table.rows, rawID);
    if (id != -1) return id;
    // The bothWays flag is not looked at here; being in this list is enough.
    for (const FeMappingRow& row : _table.idOnlyRows)
        if (row.raw == rawID) return row.id;
    return FeMappingTable::stickDirectionID(leftStick, rightStick, rawID);
}

int FeTableMapping::getRawID(int id) const {
    // The stick directions are read from the model's own sticks at the time of the call.
    if (id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT)
        return FeMappingTable::stickDirectionRaw(_table.leftStick, _table.rightStick, id);
    return FeMappingTable::rawFor(_table.rows, id);
}

int FeTableMapping::axisIndexToRawID(int axisIndex) const {
    // Stick axes come before axisButtons, so an entry there for a stick's axis is not reached when
    // this array is set.
    if (const auto& sticks = _table.stickAxisButtons) {
        if (leftStick != nullptr && axisIndex == leftStick->x) return (*sticks)[0];
        if (leftStick != nullptr && axisIndex == leftStick->y) return (*sticks)[1];
        if (rightStick != nullptr && axisIndex == rightStick->x) return (*sticks)[2];
        if (rightStick != nullptr && axisIndex == rightStick->y) return (*sticks)[3];
    }
    for (const auto& [axis, raw] : _table.axisButtons)
        if (axis == axisIndex) return raw;
    // With the flag set, an unlisted axis 4 gives raw id 4; otherwise it gives -1.
    return _table.otherAxesDriveTheirOwnButton ? axisIndex : -1;
}

bool FeTableMapping::isAxisFlipped(int axisIndex) const {
    if (!_table.stickYAxesFlipped) return false;
    return (_table.leftStick != nullptr && axisIndex == _table.leftStick->y) ||
           (_table.rightStick != nullptr && axisIndex == _table.rightStick->y);
}

} // namespace feather
