#pragma once
#include <cstdint>

namespace platform {

// How the ends of an open line are drawn: cut at the end point, a half disc around it, or a half square
// beyond it.
enum class CapsStyle { NONE, ROUND, SQUARE };
// How two lines of one path meet: cut across, extended to a point (limited by the miter limit), or
// rounded.
enum class JointStyle { BEVEL, MITER, ROUND };
// Which scaling of the drawing's transform widens the line: NORMAL all of it, NONE none (the width is
// in target pixels), VERTICAL only the horizontal scale, HORIZONTAL only the vertical scale.
enum class LineScaleMode { HORIZONTAL, NONE, NORMAL, VERTICAL };

// One outline's look, as lineStyle sets it.
struct StrokeStyle {
    double thickness = 1.0;
    uint32_t color = 0xFF000000; // 0xAARRGGBB
    // The path's points land on whole target pixels (half pixels for an odd width) and the width is a
    // whole number of pixels, so a thin line covers whole pixels instead of blurring across two.
    bool pixelHinting = false;
    LineScaleMode scaleMode = LineScaleMode::NORMAL;
    CapsStyle caps = CapsStyle::ROUND;
    JointStyle joints = JointStyle::ROUND;
    // A miter reaches at most miterLimit times the width beyond the point where its lines meet and is
    // cut off square there; 1 to 255.
    double miterLimit = 3.0;

    // Width and points stay in the drawing's own space only when no target pixel decides them.
    bool drawnInLocalSpace() const { return scaleMode == LineScaleMode::NORMAL && !pixelHinting; }
};

} // namespace platform
