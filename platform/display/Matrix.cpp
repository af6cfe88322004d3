/*
 * Implements the affine map by working directly on its six numbers. Operations that follow the
 * current transform either update the fields in place or go through concat, which mult and rotate
 * share. Row and column access checks its index before touching anything, so a throw leaves both
 * matrix and vector unchanged.
 */
#include "platform/display/Matrix.h"
#include "platform/process/PlatformError.h"
#include <cmath>
#include <string>

namespace platform {

namespace {
void checkIndex(const char* what, int index) {
    if (index < 0 || index > 2)
        throw PlatformError(std::string("Matrix ") + what + " " + std::to_string(index) +
                            " is out of range 0 to 2");
}
} // namespace

// The z of the vector is ignored, because the bottom row is fixed.
void Matrix::copyColumnFrom(int column, const Vector3D& v) {
    checkIndex("column", column);
    if (column == 0) {
        a = v.x;
        b = v.y;
    } else if (column == 1) {
        c = v.x;
        d = v.y;
    } else {
        tx = v.x;
        ty = v.y;
    }
}

void Matrix::copyColumnTo(int column, Vector3D& v) const {
    checkIndex("column", column);
    if (column == 0)
        v.setTo(a, b, 0.0);
    else if (column == 1)
        v.setTo(c, d, 0.0);
    else
        v.setTo(tx, ty, 1.0);
}

// Row 2 passes the check and then changes nothing.
void Matrix::copyRowFrom(int row, const Vector3D& v) {
    checkIndex("row", row);
    if (row == 0) {
        a = v.x;
        c = v.y;
        tx = v.z;
    } else if (row == 1) {
        b = v.x;
        d = v.y;
        ty = v.z;
    }
}

void Matrix::copyRowTo(int row, Vector3D& v) const {
    checkIndex("row", row);
    if (row == 0)
        v.setTo(a, c, tx);
    else if (row == 1)
        v.setTo(b, d, ty);
    else
        v.setTo(0.0, 0.0, 1.0);
}

void Matrix::createBox(double scaleX, double scaleY, double rotation, double tx_, double ty_) {
    // Exactly the identity's numbers without a turn: no rounding from cos(0) and sin(0).
    if (rotation != 0.0) {
        double cs = std::cos(rotation), sn = std::sin(rotation);
        // The x scale multiplies a and c, the two factors that feed x', so scaling acts on the
        // already turned axes.
        setTo(cs * scaleX, sn * scaleY, -sn * scaleX, cs * scaleY, tx_, ty_);
    } else {
        setTo(scaleX, 0.0, 0.0, scaleY, tx_, ty_);
    }
}

void Matrix::createGradientBox(double width, double height, double rotation, double tx_, double ty_) {
    // 1638.4 is the full side of the gradient square. For width 200 at tx_ 0, the left edge -819.2
    // maps to -100 + 100 = 0 and the right edge to 200.
    createBox(width / 1638.4, height / 1638.4, rotation, tx_ + width / 2.0, ty_ + height / 2.0);
}

Matrix Matrix::mult(const Matrix& m) const {
    Matrix result = *this;
    result.concat(m);
    return result;
}

void Matrix::setRotation(double theta, double scale) {
    double cs = std::cos(theta) * scale, sn = std::sin(theta) * scale;
    a = cs;
    b = sn;
    c = -sn;
    d = cs;
}

void Matrix::identity() {
    *this = Matrix();
}

void Matrix::setTo(double a_, double b_, double c_, double d_, double tx_, double ty_) {
    a = a_;
    b = b_;
    c = c_;
    d = d_;
    tx = tx_;
    ty = ty_;
}

void Matrix::translate(double dx, double dy) {
    tx += dx;
    ty += dy;
}

// The scale comes after the current transform, so the translation is scaled too: tx 10 with sx 2
// becomes 20.
void Matrix::scale(double sx, double sy) {
    a *= sx;
    b *= sy;
    c *= sx;
    d *= sy;
    tx *= sx;
    ty *= sy;
}

void Matrix::rotate(double angle) {
    double cs = std::cos(angle), sn = std::sin(angle);
    concat(Matrix(cs, sn, -sn, cs, 0.0, 0.0));
}

// All six results are computed before any field is written, since `m` may be this very matrix and
// each sum needs the old values.
void Matrix::concat(const Matrix& m) {
    double na = a * m.a + b * m.c;
    double nb = a * m.b + b * m.d;
    double nc = c * m.a + d * m.c;
    double nd = c * m.b + d * m.d;
    double ntx = tx * m.a + ty * m.c + m.tx;
    double nty = tx * m.b + ty * m.d + m.ty;
    setTo(na, nb, nc, nd, ntx, nty);
}

void Matrix::invert() {
    double det = a * d - b * c;
    if (det == 0.0) {
        // The result sends every point to (-tx, -ty). Only an exact zero comes here; a tiny
        // determinant is still divided by.
        setTo(0.0, 0.0, 0.0, 0.0, -tx, -ty);
        return;
    }
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The old offset goes through the inverted factors and changes sign. With a = d = 2 and tx =
    // 10, ia is 0.5 and itx is -5, so 20 maps back to 5.
    double itx = -(ia * tx + ic * ty);
    double ity = -(ib * tx + id * ty);
    setTo(ia, ib, ic, id, itx, ity);
}

} // namespace platform
