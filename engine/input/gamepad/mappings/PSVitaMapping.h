#pragma once
#include "engine/input/gamepad/mappings/FeTableMapping.h"

namespace feather {

// The mapping of PSVita pads: its table is in PSVitaMapping.cpp.
class PSVitaMapping : public FeTableMapping {
public:
    PSVitaMapping();
};

} // namespace feather
