#pragma once
#include "platform/Point.h"

namespace platform {

// Affine map x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void identity();
    void setTo(double a_, double b_, double c_, double d_, double tx_, double ty_);
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    // Radians, applied after the current transform.
    void rotate(double angle);
    // This matrix becomes: first this one, then `m`.
    void concat(const Matrix& m);
    // Leaves a singular matrix as identity-free zeros rather than dividing by zero.
    void invert();
    Point transformPoint(const Point& p) const {
        return Point(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
    }
    bool operator==(const Matrix&) const = default;
};

} // namespace platform
