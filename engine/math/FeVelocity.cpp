#include "engine/math/FeVelocity.h"

#include <cmath>

#include "engine/math/FeAngle.h"
#include "engine/math/FePoint.h"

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

} // namespace feather
