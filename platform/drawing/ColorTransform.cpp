/*
 * Chains per-channel linear colour changes and applies them to packed colours, cutting each result
 * to a byte.
 */
#include "platform/drawing/ColorTransform.h"
#include <cmath>

namespace platform {

namespace {
uint32_t channel(uint32_t value, double multiplier, double offset) {
    double v = static_cast<double>(value) * multiplier + offset;
    if (!(v > 0.0)) return 0; // NaN lands here too
    if (v >= 255.0) return 255;
    // The fraction is dropped, not rounded: 5 at a multiplier of 0.5 gives 2.
    return static_cast<uint32_t>(v);
}
} // namespace

void ColorTransform::concat(const ColorTransform& second) {
    // Offsets go before multipliers so that passing this same object as `second` still reads its
    // old multipliers. Example: times 2 plus 10, then times 0.5 plus 5, becomes times 1 plus 10,
    // so 20 gives 30 either way.
    redOffset = redOffset * second.redMultiplier + second.redOffset;
    greenOffset = greenOffset * second.greenMultiplier + second.greenOffset;
    blueOffset = blueOffset * second.blueMultiplier + second.blueOffset;
    alphaOffset = alphaOffset * second.alphaMultiplier + second.alphaOffset;
    redMultiplier *= second.redMultiplier;
    greenMultiplier *= second.greenMultiplier;
    blueMultiplier *= second.blueMultiplier;
    alphaMultiplier *= second.alphaMultiplier;
}

uint32_t ColorTransform::apply(uint32_t argb) const {
    uint32_t a = channel(argb >> 24, alphaMultiplier, alphaOffset);
    uint32_t r = channel((argb >> 16) & 0xFF, redMultiplier, redOffset);
    uint32_t g = channel((argb >> 8) & 0xFF, greenMultiplier, greenOffset);
    uint32_t b = channel(argb & 0xFF, blueMultiplier, blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace platform
