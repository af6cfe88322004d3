#pragma once
#include "platform/display/Matrix.h"

namespace feather {

// The platform matrix with rotations that reuse a known sine and cosine, and exact quarter and half
// turns that bring no rounding from trigonometry into rotated frames.
class FeMatrix : public platform::Matrix {
public:
    explicit FeMatrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
        : platform::Matrix(a, b, c, d, tx, ty) {}

    // Cosine first, unlike FeVector::rotateWithTrig.
    FeMatrix* rotateWithTrig(double cos, double sin);
    FeMatrix* rotateBy180();
    FeMatrix* rotateByPositive90();
    FeMatrix* rotateByNegative90();
};

} // namespace feather
