#include "engine/math/FeVelocity.h"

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

} // namespace feather
