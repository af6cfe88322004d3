#pragma once
#include <array>
#include <optional>
#include <span>
#include <utility>

#include "engine/input/gamepad/mappings/FeGamepadMapping.h"
#include "engine/input/gamepad/mappings/FeMappingTable.h"

namespace feather {

// Everything that tells one pad model's mapping from another's.
struct FePadTable {
    // Input id to raw id; a both-ways row also answers getID.
    std::span<const FeMappingRow> rows = {};
    // Raw ids that getID answers after the rows (and that getRawID never gives).
    std::span<const FeMappingRow> idOnlyRows = {};
    // The model's sticks, from its raw-id class.
    const FeGamepadAnalogStick* leftStick = nullptr;
    const FeGamepadAnalogStick* rightStick = nullptr;
    // The pseudo-buttons of the sticks' axes (left x, left y, right x, right y), when the model has them.
    std::optional<std::array<int, 4>> stickAxisButtons = {};
    // Further axes with a pseudo-button of their own: (axis index, raw id).
    std::span<const std::pair<int, int>> axisButtons = {};
    // Whether every other axis drives the button of its own number, or no button at all.
    bool otherAxesDriveTheirOwnButton = true;
    // Whether the values of the sticks' y axes are negated.
    bool stickYAxesFlipped = false;
};

// The mapping of a pad model whose answers all come from its table (every model but the Wii remotes):
// one class, a table per model. Each model keeps its own class, which only hands this its table.
class FeTableMapping : public FeGamepadMapping {
public:
    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int id) const override;
    int axisIndexToRawID(int axisIndex) const override;
    bool isAxisFlipped(int axisIndex) const override;

protected:
    explicit FeTableMapping(const FePadTable& table) : _table(table) {}

private:
    const FePadTable& _table;
};

} // namespace feather
