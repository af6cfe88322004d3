#pragma once
#include <cstdint>

namespace platform {

// Multipliers 1 and offsets 0 leave a colour unchanged; offsets are in 0..255 channel units.
struct ColorTransform {
    double redMultiplier = 1.0;
    double greenMultiplier = 1.0;
    double blueMultiplier = 1.0;
    double alphaMultiplier = 1.0;
    double redOffset = 0.0;
    double greenOffset = 0.0;
    double blueOffset = 0.0;
    double alphaOffset = 0.0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0.0, double go = 0.0,
                   double bo = 0.0, double ao = 0.0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am), redOffset(ro),
          greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    bool hasOffsets() const {
        return redOffset != 0.0 || greenOffset != 0.0 || blueOffset != 0.0 || alphaOffset != 0.0;
    }
    // Applies `second` after this one.
    void concat(const ColorTransform& second);
    // Applies the transform to one unpremultiplied 0xAARRGGBB colour.
    uint32_t apply(uint32_t argb) const;
    bool operator==(const ColorTransform&) const = default;
};

} // namespace platform
