/*
 * Converts between degrees and radians and uses those conversions for facings and polar
 * coordinates, while wrapping works on degrees alone. The coordinate functions fill the given
 * point, or one from FePoint::get, and return it.
 */
#include "engine/math/FeAngle.h"

#include <cmath>
#include <numbers>

#include "engine/math/FePoint.h"

namespace feather {

namespace {
constexpr double PI = std::numbers::pi;
// Beyond a few turns the one-turn-at-a-time loop would take too long (or, for huge and infinite
// angles, never end); a remainder brings such angles near the range first.
constexpr double LOOP_LIMIT = 360.0 * 16;
} // namespace

double FeAngle::wrapAngle(double angle) {
    // The remainder keeps its sign: 7290 becomes 90. An infinite angle becomes NaN, which fails
    // both loop tests and is returned.
    if (std::fabs(angle) > LOOP_LIMIT) angle = std::fmod(angle, 360.0);
    // Both ends of the range are kept, so 180 and -180 come back unchanged, while 540 gives 180
    // and -190 gives 170.
    while (angle > 180)
        angle -= 360;
    while (angle < -180)
        angle += 360;
    return angle;
}

double FeAngle::asDegrees(double radians) {
    return radians * 180 / PI;
}

double FeAngle::asRadians(double degrees) {
    return degrees * PI / 180;
}

double FeAngle::angleFromFacing(int32_t facing, bool inDegrees) {
    double degrees = 0;
    switch (facing) {
    case 0x1:
        degrees = 180;
        break;
    case 0x10:
        degrees = 0;
        break;
    case 0x100:
        degrees = -90;
        break;
    case 0x1000:
        degrees = 90;
        break;
    case 0x101:
        degrees = -135;
        break;
    case 0x110:
        degrees = -45;
        break;
    case 0x1001:
        degrees = 135;
        break;
    case 0x1010:
        degrees = 45;
        break;
    default:
        degrees = 0;
        break;
    }
    return inDegrees ? degrees : asRadians(degrees);
}

FePoint* FeAngle::getCartesianCoords(double radius, double angle, FePoint* point) {
    if (point == nullptr) point = FePoint::get();
    double a = asRadians(angle);
    point->set_x(radius * std::cos(a));
    point->set_y(radius * std::sin(a));
    return point;
}

FePoint* FeAngle::getPolarCoords(double x, double y, FePoint* point) {
    if (point == nullptr) point = FePoint::get();
    // The radius goes into x and the angle in degrees into y: (0, 2) becomes (2, 90).
    point->set_x(std::sqrt(x * x + y * y));
    point->set_y(FeAngle::asDegrees(std::atan2(y, x)));
    return point;
}

} // namespace feather
