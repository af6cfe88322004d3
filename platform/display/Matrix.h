#pragma once
#include "platform/display/Point.h"
#include "platform/display/Vector3D.h"

namespace platform {

// Affine map x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    Matrix clone() const { return *this; }
    void copyFrom(const Matrix& other) { *this = other; }
    bool equals(const Matrix& other) const { return *this == other; }

    // The matrix as three columns (a, b), (c, d), (tx, ty) over the fixed bottom row (0, 0, 1). A column or
    // row number outside 0 to 2 throws PlatformError.
    void copyColumnFrom(int column, const Vector3D& vector);
    // Writes x, y and z (0 for the first two columns, 1 for the translation); w is left alone.
    void copyColumnTo(int column, Vector3D& vector) const;
    // Row 0 takes (a, c, tx) from x, y and z, row 1 (b, d, ty); the bottom row cannot change.
    void copyRowFrom(int row, const Vector3D& vector);
    // Row 2 is the fixed (0, 0, 1).
    void copyRowTo(int row, Vector3D& vector) const;

    // The identity rotated by `rotation` radians, then scaled, then translated.
    void createBox(double scaleX, double scaleY, double rotation = 0.0, double tx_ = 0.0, double ty_ = 0.0);
    // The box that maps the gradient square (-819.2 to 819.2 on both axes) onto a width by height area
    // whose top-left corner is (tx, ty), turned by `rotation` radians about its centre.
    void createGradientBox(double width, double height, double rotation = 0.0, double tx_ = 0.0,
                           double ty_ = 0.0);
    // Rotation and scale only: the translation is not applied.
    Point deltaTransformPoint(const Point& p) const { return Point(a * p.x + c * p.y, b * p.x + d * p.y); }
    // A new matrix that applies this one and then `m`; this one is unchanged.
    Matrix mult(const Matrix& m) const;
    // Replaces the rotation and scale part by a turn of `theta` radians (the same sense as rotate) at a
    // uniform scale; the translation stays.
    void setRotation(double theta, double scale = 1.0);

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
