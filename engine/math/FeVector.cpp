/*
 * Does two-dimensional vector algebra in place or into pooled results, from lengths and angles to
 * projections, intersections and bounces. Methods such as negate and bounce return the vector
 * itself so that calls chain, while the New forms clone first and change the clone. Near-zero
 * tests use fixed thresholds, and NaN marks an intersection that does not exist. Some operations
 * keep intermediates in shared static scratch vectors, so their arguments must not be those
 * vectors.
 */
#include "engine/math/FeVector.h"

#include <cmath>
#include <limits>

#include "engine/math/FeAngle.h"
#include "engine/math/FeMath.h"

namespace feather {

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

FeVector::FeVector(double x, double y) : FePoint(x, y) {}

FePool<FeVector>& FeVector::_pool() {
    return FePool<FeVector>::instance();
}

// Made on first use and kept for the whole run, like the pools, so static code may use them at any time.
FeVector& FeVector::_vector1() {
    static FeVector* v = new FeVector();
    return *v;
}

FeVector& FeVector::_vector2() {
    static FeVector* v = new FeVector();
    return *v;
}

FeVector& FeVector::_vector3() {
    static FeVector* v = new FeVector();
    return *v;
}

FeVector* FeVector::get(double x, double y) {
    FeVector* vector = _pool().get();
    vector->set(x, y);
    vector->_inPool = false;
    return vector;
}

// The flag makes a second put do nothing, so one vector cannot be handed out to two callers.
void FeVector::put() {
    if (_inPool) return;
    _inPool = true;
    _pool().putUnsafe(this);
}

FeVector* FeVector::clone(FeVector* result) {
    if (result == nullptr) result = get();
    result->set_x(x);
    result->set_y(y);
    return result;
}

FeVector* FeVector::scaleNew(double k) {
    FeVector* result = clone();
    result->scale(k);
    return result;
}

FeVector* FeVector::addNew(FeVector* v) {
    FeVector* result = clone();
    result->addPoint(v);
    return result;
}

FeVector* FeVector::subtractNew(FeVector* v) {
    FeVector* result = clone();
    result->subtractPoint(v);
    return result;
}

double FeVector::dotProduct(FeVector* v) {
    return x * v->x + y * v->y;
}

// Normalizes a scratch copy so that v keeps its length. For (3, 4) and v = (0, 5) the copy becomes
// (0, 1) and the result is 4.
double FeVector::dotProdWithNormalizing(FeVector* v) {
    FeVector& n = _vector1();
    n.set(v->x, v->y);
    n.normalize();
    return x * n.x + y * n.y;
}

bool FeVector::isPerpendicular(FeVector* v) {
    return std::fabs(dotProduct(v)) < EPSILON_SQUARED;
}

double FeVector::crossProductLength(FeVector* v) {
    return x * v->y - y * v->x;
}

// The threshold is absolute and the product grows with both lengths, so very short vectors count
// as parallel whatever their directions.
bool FeVector::isParallel(FeVector* v) {
    return std::fabs(crossProductLength(v)) < EPSILON_SQUARED;
}

bool FeVector::isZero() {
    return std::fabs(x) < EPSILON && std::fabs(y) < EPSILON;
}

FeVector* FeVector::zero() {
    set_y(0);
    set_x(0);
    return this;
}

// A near-zero vector has no usable direction, so its x becomes 1 instead of dividing by a length
// near 0; y keeps its tiny value.
FeVector* FeVector::normalize() {
    if (isZero()) {
        set_x(1);
        return this;
    }
    scale(1 / get_length());
    return this;
}

bool FeVector::isNormalized() {
    return std::fabs(x * x + y * y - 1) < EPSILON_SQUARED;
}

FeVector* FeVector::rotateByRadians(double rads) {
    return rotateWithTrig(std::sin(rads), std::cos(rads));
}

FeVector* FeVector::rotateByDegrees(double degs) {
    return rotateByRadians(FeAngle::asRadians(degs));
}

FeVector* FeVector::rotateWithTrig(double sin, double cos) {
    // Both old coordinates are saved because the new y needs x from before it changed. (1, 0) with
    // sin 1 and cos 0 becomes (0, 1).
    double oldX = x, oldY = y;
    set_x(oldX * cos - sin * oldY);
    set_y(sin * oldX + cos * oldY);
    return this;
}

FeVector* FeVector::rightNormal(FeVector* result) {
    if (result == nullptr) result = get();
    result->set(-y, x);
    return result;
}

FeVector* FeVector::leftNormal(FeVector* result) {
    if (result == nullptr) result = get();
    result->set(y, -x);
    return result;
}

FeVector* FeVector::negate() {
    set_x(x * -1);
    set_y(y * -1);
    return this;
}

FeVector* FeVector::negateNew() {
    return clone()->negate();
}

// Dividing by the squared length of v allows v any length but zero: (3, 4) onto (2, 0) has p = 6
// and q = 4, giving (3, 0).
FeVector* FeVector::projectTo(FeVector* v, FeVector* result) {
    if (result == nullptr) result = get();
    double p = dotProduct(v);
    double q = v->x * v->x + v->y * v->y;
    result->set(p * v->x / q, p * v->y / q);
    return result;
}

// Leaves out the division of projectTo, so v must have length 1; a v twice as long gives a result
// four times as large.
FeVector* FeVector::projectToNormalized(FeVector* v, FeVector* result) {
    if (result == nullptr) result = get();
    double p = dotProduct(v);
    result->set(p * v->x, p * v->y);
    return result;
}

double FeVector::perpProduct(FeVector* v) {
    return y * v->x - x * v->y;
}

double FeVector::ratio(FeVector* a, FeVector* b, FeVector* v) {
    if (isParallel(v)) return NaN;
    if (get_lengthSquared() < EPSILON_SQUARED || v->get_lengthSquared() < EPSILON_SQUARED) return NaN;
    // With this vector (2, 0), a (0, 0), b (1, -1) and v (0, 4), between is (1, -1) and the result
    // is -4 / -8 = 0.5.
    FeVector& between = _vector1();
    between.set(b->x, b->y);
    between.subtractPoint(a);
    return between.perpProduct(v) / perpProduct(v);
}

FeVector* FeVector::findIntersection(FeVector* a, FeVector* b, FeVector* v, FeVector* result) {
    double t = ratio(a, b, v);
    if (result == nullptr) result = get();
    if (std::isnan(t)) {
        result->set(NaN, NaN);
    } else {
        result->set(a->x + t * x, a->y + t * y);
    }
    return result;
}

FeVector* FeVector::findIntersectionInBounds(FeVector* a, FeVector* b, FeVector* v, FeVector* result) {
    if (result == nullptr) result = get();
    double t1 = ratio(a, b, v);
    // The same meeting point measured along v, with the two lines swapped. Both multiples must be
    // in range, or the point lies outside one of the segments.
    double t2 = v->ratio(b, a, this);
    if (!std::isnan(t1) && !std::isnan(t2) && t1 > 0 && t1 <= 1 && t2 > 0 && t2 <= 1) {
        result->set(a->x + t1 * x, a->y + t1 * y);
    } else {
        result->set(NaN, NaN);
    }
    return result;
}

FeVector* FeVector::truncate(double max) {
    double length = get_length();
    double l = std::isnan(max) ? NaN : (max < length ? max : length);
    set_length(l);
    return this;
}

double FeVector::radiansBetween(FeVector* v) {
    return std::acos(dotProduct(v) / (get_length() * v->get_length()));
}

double FeVector::degreesBetween(FeVector* v) {
    return FeAngle::asDegrees(radiansBetween(v));
}

int32_t FeVector::sign(FeVector* a, FeVector* b) {
    double s = (a->x - x) * (b->y - y) - (a->y - y) * (b->x - x);
    // Exact zero leaves here because the division below would be 0 / 0. Other finite sides divide
    // to 1 or -1, and floor(1.5) = 1 while floor(-0.5) = -1.
    if (s == 0) return 0;
    // A NaN side (non-finite input) has no direction and gives 0.
    return FeMath::toInt(std::floor(s / std::fabs(s) + 0.5));
}

double FeVector::dist(FeVector* v) {
    return std::sqrt(distSquared(v));
}

double FeVector::distSquared(FeVector* v) {
    double dx = v->x - x;
    double dy = v->y - y;
    return dx * dx + dy * dy;
}

// Expects a normal of length 1. (3, 4) against (0, -1) at restitution 1 has d = -8 and becomes (3,
// -4).
FeVector* FeVector::bounce(FeVector* normal, double restitution) {
    double d = (1 + restitution) * dotProduct(normal);
    set_x(x - d * normal->x);
    set_y(y - d * normal->y);
    return this;
}

FeVector* FeVector::bounceWithFriction(FeVector* normal, double restitution, double friction) {
    // Splits the vector into a part along the surface and a part along the unit normal, each in
    // its own scratch vector. Friction multiplies the surface part, so 1 keeps it whole and 0
    // removes it.
    FeVector* tangent = projectToNormalized(normal->rightNormal(&_vector3()), &_vector1());
    FeVector* along = projectToNormalized(normal, &_vector2());
    set_x(-along->x * restitution + tangent->x * friction);
    set_y(-along->y * restitution + tangent->y * friction);
    return this;
}

bool FeVector::isValid() {
    return std::isfinite(x) && std::isfinite(y);
}

double FeVector::get_dx() {
    return isZero() ? 0 : x / get_length();
}

double FeVector::get_dy() {
    return isZero() ? 0 : y / get_length();
}

double FeVector::get_length() {
    return std::sqrt(x * x + y * y);
}

double FeVector::set_length(double l) {
    if (isZero()) return l;
    double a = get_radians();
    set_x(l * std::cos(a));
    set_y(l * std::sin(a));
    return l;
}

double FeVector::get_lengthSquared() {
    return x * x + y * y;
}

double FeVector::get_degrees() {
    return FeAngle::asDegrees(get_radians());
}

double FeVector::set_degrees(double degs) {
    set_radians(FeAngle::asRadians(degs));
    return degs;
}

double FeVector::get_radians() {
    return isZero() ? 0 : std::atan2(y, x);
}

double FeVector::set_radians(double rads) {
    // The length must be read first, since set_x changes what get_length returns.
    double l = get_length();
    set_x(l * std::cos(rads));
    set_y(l * std::sin(rads));
    return rads;
}

double FeVector::get_rx() {
    return -y;
}

double FeVector::get_ry() {
    return x;
}

double FeVector::get_lx() {
    return y;
}

double FeVector::get_ly() {
    return -x;
}

} // namespace feather
