#include "engine/math/FeAngle.h"
#include "engine/objects/FeSprite.h"

#include <cmath>
#include <numbers>

#include "engine/core/FeG.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/input/touch/FeTouch.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeObject.h"

namespace feather {

namespace {
constexpr double PI = std::numbers::pi;
// Beyond a few turns the one-turn-at-a-time loop would take too long (or, for huge and infinite
// angles, never end); a remainder brings such angles near the range first.
constexpr double LOOP_LIMIT = 360.0 * 16;
} // namespace

double FeAngle::wrapAngle(double angle) {
    if (std::fabs(angle) > LOOP_LIMIT) angle = std::fmod(angle, 360.0);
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
    point->set_x(std::sqrt(x * x + y * y));
    point->set_y(FeAngle::asDegrees(std::atan2(y, x)));
    return point;
}

namespace {

double angleFromScreenPosition(FeObject& object, double screenX, double screenY, bool inDegrees) {
    FePoint* p = object.getScreenPosition();
    double a = std::atan2(screenY - p->y, screenX - p->x);
    p->put();
    return inDegrees ? FeAngle::asDegrees(a) : a;
}

} // namespace

double FeAngle::angleBetweenMouse(const std::shared_ptr<FeObject>& object, bool inDegrees) {
    if (object == nullptr || FeG::mouse == nullptr) return 0;
    return angleFromScreenPosition(*object, FeG::mouse->screenX, FeG::mouse->screenY, inDegrees);
}

double FeAngle::angleBetweenTouch(const std::shared_ptr<FeObject>& object, const FeTouch& touch,
                                  bool inDegrees) {
    if (object == nullptr) return 0;
    return angleFromScreenPosition(*object, touch.screenX, touch.screenY, inDegrees);
}

double FeAngle::angleBetween(const FeSprite& first, const FeSprite& second, bool inDegrees) {
    double dx = (second.x + second.origin->x) - (first.x + first.origin->x);
    double dy = (second.y + second.origin->y) - (first.y + first.origin->y);
    double a = std::atan2(dy, dx);
    return inDegrees ? a * get_TO_DEG() : a;
}

double FeAngle::angleBetweenPoint(const FeSprite& sprite, FePoint* target, bool inDegrees) {
    double a =
        std::atan2(target->y - (sprite.y + sprite.origin->y), target->x - (sprite.x + sprite.origin->x));
    target->putWeak();
    return inDegrees ? a * get_TO_DEG() : a;
}

} // namespace feather
