#pragma once
#include "engine/input/FeInput.h"

namespace feather {

// One button of a pad, by raw id.
class FeGamepadButton : public FeInput {
public:
    // An analogue value; nothing reads or writes it.
    double value = 0;

    explicit FeGamepadButton(int rawID) : FeInput(rawID) {}
};

} // namespace feather
