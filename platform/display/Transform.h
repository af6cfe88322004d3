#pragma once
#include "platform/drawing/ColorTransform.h"

namespace platform {

// Read as a copy and written back, so a change only takes effect through set_colorTransform.
class Transform {
public:
    ColorTransform get_colorTransform() const { return _colorTransform; }
    void set_colorTransform(const ColorTransform& ct) { _colorTransform = ct; }

private:
    ColorTransform _colorTransform;
};

} // namespace platform
