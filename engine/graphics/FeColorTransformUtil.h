/*
 * Writes and tests a colour transform's multipliers and offsets without any state of its own. The
 * setters change the caller's transform and return that same object, so calls can be chained, and
 * the tests look for departures from the neutral values, 1 for a multiplier and 0 for an offset.
 */
#pragma once
#include <cstdint>

#include "platform/drawing/ColorTransform.h"

namespace feather {

// Sets and tests the eight numbers of a colour transform; the tests compare exactly.
class FeColorTransformUtil {
public:
    FeColorTransformUtil() = delete;

    // Leaves the offsets as they are.
    static platform::ColorTransform& setMultipliers(platform::ColorTransform& transform, double red,
                                                    double green, double blue, double alpha) {
        transform.redMultiplier = red;
        transform.greenMultiplier = green;
        transform.blueMultiplier = blue;
        transform.alphaMultiplier = alpha;
        return transform;
    }
    // Leaves the multipliers as they are.
    static platform::ColorTransform& setOffsets(platform::ColorTransform& transform, int32_t red,
                                                int32_t green, int32_t blue, int32_t alpha) {
        transform.redOffset = red;
        transform.greenOffset = green;
        transform.blueOffset = blue;
        transform.alphaOffset = alpha;
        return transform;
    }
    // Alpha is left out: multipliers 1, 1, 1 and 0.5 give false here but true in
    // hasRGBAMultipliers.
    static bool hasRGBMultipliers(const platform::ColorTransform& t) {
        return t.redMultiplier != 1 || t.greenMultiplier != 1 || t.blueMultiplier != 1;
    }
    static bool hasRGBAMultipliers(const platform::ColorTransform& t) {
        return hasRGBMultipliers(t) || t.alphaMultiplier != 1;
    }
    static bool hasRGBOffsets(const platform::ColorTransform& t) {
        return t.redOffset != 0 || t.greenOffset != 0 || t.blueOffset != 0;
    }
    // True for an offset in alpha alone, which hasRGBOffsets does not report.
    static bool hasRGBAOffsets(const platform::ColorTransform& t) {
        return hasRGBOffsets(t) || t.alphaOffset != 0;
    }
};

} // namespace feather
