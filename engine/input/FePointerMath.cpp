// The math helpers' operations on the mouse and touches (declared in FeMath.h, FeAngle.h and
// FeVelocity.h). They stand here, with the pointers they read, because the math helpers are a layer
// below the input devices.
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/input/touch/FeTouch.h"
#include "engine/math/FeAngle.h"
#include "engine/math/FeMath.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/math/FeVelocity.h"
#include "engine/objects/FeObject.h"
#include "engine/objects/FeObjectMath.h"
#include "engine/objects/FeSprite.h"

namespace feather {

namespace {

// From the object's screen position with the default camera.
double angleFromScreenPosition(FeObject& object, double screenX, double screenY, bool inDegrees) {
    // A local point receives the object's position, so nothing is taken from the pool or has to be
    // returned.
    FePoint position;
    object.getScreenPosition(&position);
    // Measured from the object to the pointer, with 0 to the right. As y grows downwards, a
    // pointer 10 pixels straight below gives atan2(10, 0), a quarter turn, or 90 in degrees.
    double a = std::atan2(screenY - position.y, screenX - position.x);
    return inDegrees ? FeAngle::asDegrees(a) : a;
}

} // namespace

bool FeMath::mouseInFeRect(bool inWorld, const FeRect* rect) {
    // A missing rectangle means no limit, so the answer is true even when there is no mouse.
    if (rect == nullptr) return true;
    const FeMouse* mouse = FeG::mouse.get();
    if (mouse == nullptr) return false;
    // The rectangle must be in the same space as the chosen pair: world positions include the
    // camera's scroll, screen positions do not.
    if (inWorld) return pointInFeRect(mouse->x, mouse->y, rect);
    return pointInFeRect(mouse->screenX, mouse->screenY, rect);
}

int32_t FeMath::distanceToMouse(const FeSprite& sprite) {
    // Without a mouse the distance reads 0, which a caller cannot tell from a mouse exactly on the
    // sprite.
    if (FeG::mouse == nullptr) return 0;
    FePoint mouse(FeG::mouse->screenX, FeG::mouse->screenY);
    return distanceToPoint(sprite, &mouse);
}

bool FeMath::isDistanceToMouseWithin(const FeSprite& sprite, double distance, bool inclusive) {
    // Here a missing mouse is never within reach, although distanceToMouse would report 0 for it.
    if (FeG::mouse == nullptr) return false;
    FePoint mouse(FeG::mouse->screenX, FeG::mouse->screenY);
    return isDistanceToPointWithin(sprite, &mouse, distance, inclusive);
}

int32_t FeMath::distanceToTouch(const FeSprite& sprite, const FeTouch& touch) {
    // Takes the touch's screen pair, as the mouse versions do, so both kinds of pointer are
    // measured in the same space. The touch is a reference and needs no null check.
    FePoint at(touch.screenX, touch.screenY);
    return distanceToPoint(sprite, &at);
}

bool FeMath::isDistanceToTouchWithin(const FeSprite& sprite, const FeTouch& touch, double distance,
                                     bool inclusive) {
    FePoint at(touch.screenX, touch.screenY);
    return isDistanceToPointWithin(sprite, &at, distance, inclusive);
}

double FeAngle::angleBetweenMouse(const std::shared_ptr<FeObject>& object, bool inDegrees) {
    // A missing object or mouse gives 0, the same value as a pointer directly to the right.
    if (object == nullptr || FeG::mouse == nullptr) return 0;
    return angleFromScreenPosition(*object, FeG::mouse->screenX, FeG::mouse->screenY, inDegrees);
}

double FeAngle::angleBetweenTouch(const std::shared_ptr<FeObject>& object, const FeTouch& touch,
                                  bool inDegrees) {
    if (object == nullptr) return 0;
    return angleFromScreenPosition(*object, touch.screenX, touch.screenY, inDegrees);
}

void FeVelocity::accelerateTowardsMouse(const std::shared_ptr<FeObject>& source, double acceleration,
                                        double topSpeed) {
    // The angle is worked out once, at this call; to follow a moving mouse the caller has to call
    // again.
    accelerateFromAngle(source, FeAngle::angleBetweenMouse(source), acceleration, topSpeed);
}

void FeVelocity::accelerateTowardsTouch(const std::shared_ptr<FeObject>& source, const FeTouch& target,
                                        double acceleration, double topSpeed) {
    accelerateFromAngle(source, FeAngle::angleBetweenTouch(source, target), acceleration, topSpeed);
}

void FeVelocity::moveTowardsMouse(const std::shared_ptr<FeSprite>& source, double speed,
                                  int32_t arrivalTime) {
    // The source must not be null. The angle function accepts null, but the next line dereferences
    // the source to measure its distance.
    double a = FeAngle::angleBetweenMouse(source);
    setVelocityAlong(*source, a, speed, arrivalTime, FeMath::distanceToMouse(*source));
}

void FeVelocity::moveTowardsTouch(const std::shared_ptr<FeSprite>& source, const FeTouch& target,
                                  double speed, int32_t arrivalTime) {
    // As with the mouse, angle and distance both start from screen positions, and both are taken
    // before the velocity is set. The source must not be null here either.
    double a = FeAngle::angleBetweenTouch(source, target);
    setVelocityAlong(*source, a, speed, arrivalTime, FeMath::distanceToTouch(*source, target));
}

} // namespace feather
