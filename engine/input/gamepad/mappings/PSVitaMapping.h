#pragma once
#include "engine/input/gamepad/mappings/FeGamepadMapping.h"

namespace feather {

// The mapping of PSVita pads.
class PSVitaMapping : public FeGamepadMapping {
public:

    void initValues() override;
    int getID(int rawID) const override;
    int getRawID(int id) const override;
    bool isAxisFlipped(int axisIndex) const override;
};

} // namespace feather
