/*
 * Searches mapping tables in both directions and translates stick directions to and from raw ids.
 * Rows are scanned in order and the first match wins, so row order matters when an id or raw id
 * occurs twice. Throughout, -1 means no answer.
 */
#include "engine/input/gamepad/mappings/FeMappingTable.h"

#include "engine/input/gamepad/FeGamepadInputID.h"

namespace feather {

using ID = FeGamepadInputID;

int FeMappingTable::rawFor(std::span<const FeMappingRow> rows, int id) {
    for (const auto& row : rows)
        if (row.id == id) return row.raw;
    return -1;
}

int FeMappingTable::idFor(std::span<const FeMappingRow> rows, int raw) {
    // Without this, a both-ways row whose raw id is -1 would turn "no button" into a real input.
    if (raw == -1) return -1;
    for (const auto& row : rows)
        if (row.bothWays && row.raw == raw) return row.id;
    return -1;
}

int FeMappingTable::stickDirectionRaw(const FeGamepadAnalogStick* left, const FeGamepadAnalogStick* right,
                                      int id) {
    const FeGamepadAnalogStick* stick =
        id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::LEFT_STICK_DIGITAL_LEFT     ? left
        : id >= ID::RIGHT_STICK_DIGITAL_UP && id <= ID::RIGHT_STICK_DIGITAL_LEFT ? right
                                                                                 : nullptr;
    if (stick == nullptr) return -1;
    // Direction ids run up, right, down, left for each stick. Id 39 gives (39 - 34) % 4 = 1, the
    // right stick's rawRight.
    switch ((id - ID::LEFT_STICK_DIGITAL_UP) % 4) {
    case 0:
        return stick->rawUp;
    case 1:
        return stick->rawRight;
    case 2:
        return stick->rawDown;
    default:
        return stick->rawLeft;
    }
}

int FeMappingTable::stickDirectionID(const FeGamepadAnalogStick* left, const FeGamepadAnalogStick* right,
                                     int raw) {
    // Keeps "no button" from matching a stick direction whose raw id is -1.
    if (raw == -1) return -1;
    // The left stick is tried first, so it wins if both sticks share a raw id.
    if (left != nullptr) {
        if (raw == left->rawUp) return ID::LEFT_STICK_DIGITAL_UP;
        if (raw == left->rawDown) return ID::LEFT_STICK_DIGITAL_DOWN;
        if (raw == left->rawLeft) return ID::LEFT_STICK_DIGITAL_LEFT;
        if (raw == left->rawRight) return ID::LEFT_STICK_DIGITAL_RIGHT;
    }
    if (right != nullptr) {
        if (raw == right->rawUp) return ID::RIGHT_STICK_DIGITAL_UP;
        if (raw == right->rawDown) return ID::RIGHT_STICK_DIGITAL_DOWN;
        if (raw == right->rawLeft) return ID::RIGHT_STICK_DIGITAL_LEFT;
        if (raw == right->rawRight) return ID::RIGHT_STICK_DIGITAL_RIGHT;
    }
    return -1;
}

} // namespace feather
