#pragma once
#include <memory>

namespace feather {

class FePoint;
class FeObject;
class FeTouch;
class FeSprite;

// The engine's per-axis velocity rule and velocity construction from an angle.
class FeVelocity {
public:
    // One axis, one frame. Acceleration disables drag; drag never reverses the direction; a max of 0
    // means no limit. Zero tests are exact.
    // Inline: every moving object runs it three times a frame.
    static double computeVelocity(double velocity, double acceleration, double drag, double max,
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
    // A point from FePoint::get, owned by the caller.
    static FePoint* velocityFromAngle(double angle, double speed);

    // Steering: the velocity is zeroed (always for the towards-operations, on request for the angle),
    // the acceleration points along the direction and the per-axis limits share topSpeed out along it.
    // Velocity along the direction to the target; with an arrival time (ms) the speed is chosen to
    // cover the whole-pixel distance in that time. These read types of the layers above the class: each
    // group is defined in the layer its heading names, and nothing below that layer calls it.

    // Defined in feather_display, with the objects and sprites (engine/objects/FeObjectMath.cpp):
    static void moveTowardsObject(const std::shared_ptr<FeSprite>& source,
                                  const std::shared_ptr<FeSprite>& target, double speed = 60,
                                  int32_t arrivalTime = 0);
    static void moveTowardsPoint(const std::shared_ptr<FeSprite>& source, FePoint* target, double speed = 60,
                                 int32_t arrivalTime = 0);
    static void accelerateTowardsObject(const std::shared_ptr<FeSprite>& source,
                                        const std::shared_ptr<FeSprite>& target, double acceleration,
                                        double topSpeed);
    static void accelerateTowardsPoint(const std::shared_ptr<FeSprite>& source, FePoint* target,
                                       double acceleration, double topSpeed);
    static void accelerateFromAngle(const std::shared_ptr<FeObject>& source, double radians,
                                    double acceleration, double topSpeed, bool zeroVelocity = true);
    // A point from FePoint::get, owned by the caller.
    static FePoint* velocityFromFacing(const FeSprite& sprite, double speed);

    // Defined in feather_input, with the mouse and touches (engine/input/FePointerMath.cpp):
    static void moveTowardsMouse(const std::shared_ptr<FeSprite>& source, double speed = 60,
                                 int32_t arrivalTime = 0);
    static void moveTowardsTouch(const std::shared_ptr<FeSprite>& source, const FeTouch& target,
                                 double speed = 60, int32_t arrivalTime = 0);
    static void accelerateTowardsMouse(const std::shared_ptr<FeObject>& source, double acceleration,
                                       double topSpeed);
    static void accelerateTowardsTouch(const std::shared_ptr<FeObject>& source, const FeTouch& target,
                                       double acceleration, double topSpeed);
};

} // namespace feather
