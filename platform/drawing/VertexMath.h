#pragma once
// Internal to the platform: includes SDL.
#include "platform/display/Matrix.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace platform {

// The conversions every way of drawing shares when it turns display-list values into SDL's vertices.
struct VertexMath {
    // A colour channel or multiplier from 0 to 1 as a byte.
    static Uint8 unit(double v) {
        if (!(v > 0.0)) return 0;
        if (v >= 1.0) return 255;
        return static_cast<Uint8>(v * 255.0 + 0.5);
    }
    static SDL_FPoint map(const Matrix& m, double x, double y) {
        return SDL_FPoint{static_cast<float>(m.a * x + m.c * y + m.tx),
                          static_cast<float>(m.b * x + m.d * y + m.ty)};
    }
    // Pixel positions far outside any target still fit an int; NaN is 0.
    static int clampToInt(double v) {
        if (std::isnan(v)) return 0;
        return static_cast<int>(std::clamp(v, -1073741824.0, 1073741824.0));
    }
};

} // namespace platform
