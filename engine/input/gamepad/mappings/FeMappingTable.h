#pragma once
#include <span>

#include "engine/input/gamepad/FeGamepadAnalogStick.h"

namespace feather {

// One row of a model's table: input id to raw id, and whether getID answers it backwards.
struct FeMappingRow {
    int id;
    int raw;
    bool bothWays;
};

// The lookups every table-driven mapping shares.
class FeMappingTable {
public:
    FeMappingTable() = delete;

    // The raw id of the first row for the id, or -1.
    static int rawFor(std::span<const FeMappingRow> rows, int id);
    // The id of the first both-ways row for the raw id, or -1. A raw id of -1 never answers.
    static int idFor(std::span<const FeMappingRow> rows, int raw);
    // The eight stick directions (34 to 41) read from the given sticks; -1 for every other id.
    static int stickDirectionRaw(const FeGamepadAnalogStick* left, const FeGamepadAnalogStick* right, int id);
    // The stick direction a raw id names: left up, down, left, right, then the right stick's; -1 when
    // none (a missing stick matches nothing).
    static int stickDirectionID(const FeGamepadAnalogStick* left, const FeGamepadAnalogStick* right, int raw);
};

} // namespace feather
