#pragma once

namespace feather {

// Which outputs a stick gives: analog values, digital direction presses, or both. ONLY_DIGITAL keeps the
// analog values readable, so it behaves as BOTH.
enum class FeAnalogToDigitalMode {
    BOTH = 0,
    ONLY_DIGITAL = 1,
    ONLY_ANALOG = 2,
};

} // namespace feather
