#include "engine/math/FeVelocity.h"
#include "engine/math/FeMath.h"
#include "engine/objects/FeSprite.h"

#include <cmath>

#include "engine/math/FeAngle.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeObject.h"

namespace feather {

double FeVelocity::computeVelocity(double velocity, double acceleration, double drag, double max,
                                   double elapsed) {
    if (acceleration != 0) {
        velocity += acceleration * elapsed;
    } else if (drag != 0) {
        double d = drag * elapsed;
        if (velocity - d > 0) {
            velocity -= d;
        } else if (velocity + d < 0) {
            velocity += d;
        } else {
            velocity = 0;
        }
    }
    if (velocity != 0 && max != 0) {
        if (velocity > max) {
            velocity = max;
        } else if (velocity < -max) {
            velocity = -max;
        }
    }
    return velocity;
}

FePoint* FeVelocity::velocityFromAngle(double angle, double speed) {
    return FeAngle::getCartesianCoords(speed, angle);
}

namespace {

void accelerateAlong(FeObject& source, double radians, double acceleration, double topSpeed,
                     bool zeroVelocity) {
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    if (zeroVelocity) source.velocity->set(0, 0);
    source.acceleration->set(c * acceleration, s * acceleration);
    source.maxVelocity->set(std::fabs(topSpeed * c), std::fabs(topSpeed * s));
}

} // namespace

void FeVelocity::accelerateTowardsMouse(const std::shared_ptr<FeObject>& source, double acceleration,
                                        double topSpeed) {
    accelerateAlong(*source, FeAngle::angleBetweenMouse(source), acceleration, topSpeed, true);
}

void FeVelocity::accelerateTowardsTouch(const std::shared_ptr<FeObject>& source, const FeTouch& target,
                                        double acceleration, double topSpeed) {
    accelerateAlong(*source, FeAngle::angleBetweenTouch(source, target), acceleration, topSpeed, true);
}

void FeVelocity::accelerateFromAngle(const std::shared_ptr<FeObject>& source, double radians,
                                     double acceleration, double topSpeed, bool zeroVelocity) {
    accelerateAlong(*source, radians, acceleration, topSpeed, zeroVelocity);
}

namespace {

void moveAlong(FeObject& source, double a, double speed) {
    source.velocity->set_x(std::cos(a) * speed);
    source.velocity->set_y(std::sin(a) * speed);
}

double arrivalSpeed(double speed, int32_t arrivalTime, int32_t distance) {
    if (arrivalTime <= 0) return speed;
    return static_cast<int32_t>(distance / (arrivalTime / 1000.0));
}

} // namespace

void FeVelocity::moveTowardsObject(const std::shared_ptr<FeSprite>& source,
                                   const std::shared_ptr<FeSprite>& target, double speed,
                                   int32_t arrivalTime) {
    double a = FeAngle::angleBetween(*source, *target);
    moveAlong(*source, a, arrivalSpeed(speed, arrivalTime, FeMath::distanceBetween(*source, *target)));
}

void FeVelocity::moveTowardsPoint(const std::shared_ptr<FeSprite>& source, FePoint* target, double speed,
                                  int32_t arrivalTime) {
    // Both readings come before the weak target goes back to its pool.
    bool weak = target->_weak;
    target->_weak = false;
    double a = FeAngle::angleBetweenPoint(*source, target);
    int32_t d = FeMath::distanceToPoint(*source, target);
    target->_weak = weak;
    target->putWeak();
    moveAlong(*source, a, arrivalSpeed(speed, arrivalTime, d));
}

void FeVelocity::moveTowardsMouse(const std::shared_ptr<FeSprite>& source, double speed,
                                  int32_t arrivalTime) {
    double a = FeAngle::angleBetweenMouse(source);
    moveAlong(*source, a, arrivalSpeed(speed, arrivalTime, FeMath::distanceToMouse(*source)));
}

void FeVelocity::moveTowardsTouch(const std::shared_ptr<FeSprite>& source, const FeTouch& target,
                                  double speed, int32_t arrivalTime) {
    double a = FeAngle::angleBetweenTouch(source, target);
    moveAlong(*source, a, arrivalSpeed(speed, arrivalTime, FeMath::distanceToTouch(*source, target)));
}

void FeVelocity::accelerateTowardsObject(const std::shared_ptr<FeSprite>& source,
                                         const std::shared_ptr<FeSprite>& target, double acceleration,
                                         double topSpeed) {
    accelerateAlong(*source, FeAngle::angleBetween(*source, *target), acceleration, topSpeed, true);
}

void FeVelocity::accelerateTowardsPoint(const std::shared_ptr<FeSprite>& source, FePoint* target,
                                        double acceleration, double topSpeed) {
    accelerateAlong(*source, FeAngle::angleBetweenPoint(*source, target), acceleration, topSpeed, true);
}

FePoint* FeVelocity::velocityFromFacing(const FeSprite& sprite, double speed) {
    return velocityFromAngle(FeAngle::angleFromFacing(sprite.facing, true), speed);
}

} // namespace feather
