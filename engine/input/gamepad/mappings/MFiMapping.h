#pragma once
#include "engine/input/gamepad/mappings/FeTableMapping.h"

namespace feather {

// The mapping of MFi pads: its table is in MFiMapping.cpp.
class MFiMapping : public FeTableMapping {
public:
    MFiMapping();
};

} // namespace feather
