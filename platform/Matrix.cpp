/*
 * Edits a 2D affine map in place: translate, scale, rotate and concat act after what the matrix
 * already does, so call order matters.
 */
#include "platform/Matrix.h"
#include <cmath>

namespace platform {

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

void Matrix::concat(const Matrix& m) {
    // Results wait in locals because the old fields are read more than once and m may be this very
    // matrix.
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
    // Only an exact zero counts as singular; a tiny determinant is still divided by.
    if (det == 0.0) {
        setTo(0.0, 0.0, 0.0, 0.0, -tx, -ty);
        return;
    }
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // With a = 2, d = 1, b = c = 0 and tx = 10, ia is 0.5 and itx is -5, so 16 maps back to 3.
    double itx = -(ia * tx + ic * ty);
    double ity = -(ib * tx + id * ty);
    setTo(ia, ib, ic, id, itx, ity);
}

} // namespace platform
