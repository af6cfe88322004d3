// The math helpers' operations on objects and sprites (declared in FeMath.h, FeAngle.h and
// FeVelocity.h). They stand here, with the classes they read, because the math helpers are a layer
// below the objects.
#include "engine/objects/FeObjectMath.h"

#include <cmath>

#include "engine/math/FeAngle.h"
#include "engine/math/FeMath.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeVelocity.h"
#include "engine/objects/FeObject.h"
#include "engine/objects/FeSprite.h"

namespace feather {

namespace {

// The centre is the position plus origin, not plus half the width, so moving the origin moves the
// point that distances are measured from. Without an origin, the sprite's x itself is used.
double centreX(const FeSprite& s) {
    return s.x + (s.origin ? s.origin->x : 0);
}

double centreY(const FeSprite& s) {
    return s.y + (s.origin ? s.origin->y : 0);
}

// The fraction is dropped, not rounded: offsets 3 and 4 give 5, while 1 and 1 give 1.
int32_t truncatedLength(double dx, double dy) {
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

// Compares squares, which spares the square root and the truncation of truncatedLength. Offsets 3
// and 4 against distance 5 compare 25 with 25, so only the inclusive test passes. Squaring also
// drops the sign of distance.
bool within(double dx, double dy, double distance, bool inclusive) {
    double squared = dx * dx + dy * dy, limit = distance * distance;
    return inclusive ? squared <= limit : squared < limit;
}

} // namespace

void setVelocityAlong(FeObject& object, double radians, double speed, int32_t arrivalTime, int32_t distance) {
    // A positive arrivalTime, in milliseconds, overrides speed: distance 300 in 2000 ms gives 150
    // per second. Dividing by 1000.0 keeps fractions of a second, where integer division would
    // turn 500 ms into zero.
    if (arrivalTime > 0) speed = FeMath::toInt(distance / (arrivalTime / 1000.0));
    object.velocity->set_x(std::cos(radians) * speed);
    object.velocity->set_y(std::sin(radians) * speed);
}

int32_t FeMath::distanceBetween(const FeSprite& first, const FeSprite& second) {
    return truncatedLength(centreX(first) - centreX(second), centreY(first) - centreY(second));
}

bool FeMath::isDistanceWithin(const FeSprite& first, const FeSprite& second, double distance,
                              bool inclusive) {
    return within(centreX(first) - centreX(second), centreY(first) - centreY(second), distance, inclusive);
}

int32_t FeMath::distanceToPoint(const FeSprite& sprite, FePoint* target) {
    int32_t d = truncatedLength(centreX(sprite) - target->x, centreY(sprite) - target->y);
    // Released only after the last read of its coordinates; a caller must not use a weak point
    // after this call.
    target->putWeak();
    return d;
}

bool FeMath::isDistanceToPointWithin(const FeSprite& sprite, FePoint* target, double distance,
                                     bool inclusive) {
    bool result = within(centreX(sprite) - target->x, centreY(sprite) - target->y, distance, inclusive);
    target->putWeak();
    return result;
}

// The direction runs from first to second, so offsets 0 and 10 give a quarter turn, 90 in degrees.
// Sprites at the same spot give 0. Both need an origin.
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

void FeVelocity::accelerateFromAngle(const std::shared_ptr<FeObject>& source, double radians,
                                     double acceleration, double topSpeed, bool zeroVelocity) {
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    if (zeroVelocity) source->velocity->set(0, 0);
    source->acceleration->set(c * acceleration, s * acceleration);
    // Limits are magnitudes, so the signs stay in the acceleration alone. With cosine -0.6, sine
    // 0.8, acceleration 100 and topSpeed 200, the acceleration is (-60, 80) and the limits are
    // (120, 160), which together make 200.
    source->maxVelocity->set(std::fabs(topSpeed * c), std::fabs(topSpeed * s));
}

// Sets the velocity once from the current positions; a target that moves later is not followed
// unless this is called again.
void FeVelocity::moveTowardsObject(const std::shared_ptr<FeSprite>& source,
                                   const std::shared_ptr<FeSprite>& target, double speed,
                                   int32_t arrivalTime) {
    double a = FeAngle::angleBetween(*source, *target);
    setVelocityAlong(*source, a, speed, arrivalTime, FeMath::distanceBetween(*source, *target));
}

void FeVelocity::moveTowardsPoint(const std::shared_ptr<FeSprite>& source, FePoint* target, double speed,
                                  int32_t arrivalTime) {
    // Both readings come before the weak target goes back to its pool.
    bool weak = target->_weak;
    // Both helpers below end in putWeak, so the flag is cleared to keep the first from releasing
    // the point before the second reads it. Restoring it lets the final putWeak do the release.
    target->_weak = false;
    double a = FeAngle::angleBetweenPoint(*source, target);
    int32_t d = FeMath::distanceToPoint(*source, target);
    target->_weak = weak;
    target->putWeak();
    setVelocityAlong(*source, a, speed, arrivalTime, d);
}

void FeVelocity::accelerateTowardsObject(const std::shared_ptr<FeSprite>& source,
                                         const std::shared_ptr<FeSprite>& target, double acceleration,
                                         double topSpeed) {
    accelerateFromAngle(source, FeAngle::angleBetween(*source, *target), acceleration, topSpeed);
}

void FeVelocity::accelerateTowardsPoint(const std::shared_ptr<FeSprite>& source, FePoint* target,
                                        double acceleration, double topSpeed) {
    // One reading is enough here, so the release inside angleBetweenPoint needs no guarding.
    accelerateFromAngle(source, FeAngle::angleBetweenPoint(*source, target), acceleration, topSpeed);
}

FePoint* FeVelocity::velocityFromFacing(const FeSprite& sprite, double speed) {
    return velocityFromAngle(FeAngle::angleFromFacing(sprite.facing, true), speed);
}

} // namespace feather
