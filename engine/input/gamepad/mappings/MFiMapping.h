#pragma once
#include "engine/input/gamepad/mappings/FeGamepadMapping.h"

namespace feather {

// The mapping of MFi pads.
class MFiMapping : public FeGamepadMapping {
public:

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int id) const override;
    int axisIndexToRawID(int axisIndex) const override;
};

} // namespace feather
