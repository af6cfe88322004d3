#pragma once
#include <cstdint>

namespace feather {

// The common base of the mouse and a touch: world position and position on the main camera's view,
// in whole pixels.
class FePointer {
public:
    virtual ~FePointer() = default;
    int32_t x = 0;
    int32_t y = 0;
    int32_t screenX = 0;
    int32_t screenY = 0;
};

} // namespace feather
