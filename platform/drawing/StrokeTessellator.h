#pragma once
#include "platform/drawing/Graphics.h"
#include "platform/drawing/LineStyle.h"
#include <cstddef>
#include <vector>

namespace platform {

// Turns a path's outline into triangles. Neighbouring segments share their inner corner wherever the
// segments are long enough for it, so a translucent outline is not darker where its lines meet.
class StrokeTessellator {
public:
    StrokeTessellator() = delete;

    // `points`: x, y pairs (count pairs). `width`: the line's full width in the same units as the
    // points. Appends whole triangles in `color` to `out`.
    static void stroke(const double* points, std::size_t count, bool closed, double width, CapsStyle caps,
                       JointStyle joints, double miterLimit, uint32_t color,
                       std::vector<Graphics::Vertex>& out);
};

} // namespace platform
