#include "engine/math/FeMatrix.h"

namespace feather {

FeMatrix* FeMatrix::rotateWithTrig(double cos, double sin) {
    double a1 = a * cos - b * sin;
    b = a * sin + b * cos;
    a = a1;
    double c1 = c * cos - d * sin;
    d = c * sin + d * cos;
    c = c1;
    double tx1 = tx * cos - ty * sin;
    ty = tx * sin + ty * cos;
    tx = tx1;
    return this;
}

// The exact turns set all six values at once from the old ones, so no sine or cosine rounding enters.
FeMatrix* FeMatrix::rotateBy180() {
    *static_cast<platform::Matrix*>(this) = platform::Matrix(-a, -b, -c, -d, -tx, -ty);
    return this;
}

FeMatrix* FeMatrix::rotateByPositive90() {
    *static_cast<platform::Matrix*>(this) = platform::Matrix(-b, a, -d, c, -ty, tx);
    return this;
}

FeMatrix* FeMatrix::rotateByNegative90() {
    *static_cast<platform::Matrix*>(this) = platform::Matrix(b, -a, d, -c, ty, -tx);
    return this;
}

} // namespace feather
