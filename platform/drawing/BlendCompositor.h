#pragma once
#include "platform/drawing/BlendMode.h"
#include <cstdint>

namespace platform {

// Every blend mode, worked out on the CPU: what BitmapData::draw lays over a bitmap's pixels once the
// source has been gathered into a layer. SDL blends only some modes, and those not as the display list
// defines them onto translucent pixels, so a draw with a blend goes through here rather than through SDL.
//
// The layer is premultiplied, as drawing onto a cleared surface leaves it; the bitmap keeps unpremultiplied
// pixels. The arithmetic runs on premultiplied values in floating point and rounds once, at the end.
class BlendCompositor {
public:
    // `layer` (premultiplied 0xAARRGGBB) over `target` (unpremultiplied): the target's new pixel.
    static uint32_t blend(BlendMode mode, uint32_t layer, uint32_t target);

    // The `width` by `height` layer, `width` pixels to a row, over the target's pixels from `target`,
    // `stride` pixels to a target row. An opaque target keeps full alpha whatever the mode.
    static void composite(BlendMode mode, const uint32_t* layer, int width, int height, uint32_t* target,
                          int stride, bool opaqueTarget);

    // Whether the mode leaves the target as it is wherever the layer holds nothing.
    static bool keepsWhereNothingIsDrawn(BlendMode mode) { return mode != BlendMode::ALPHA; }
};

} // namespace platform
