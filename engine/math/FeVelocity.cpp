/*
 * Builds a velocity by treating speed as the radius of a polar coordinate.
 */
#include "engine/math/FeVelocity.h"

#include <cmath>

#include "engine/math/FeAngle.h"
#include "engine/math/FePoint.h"

namespace feather {

FePoint* FeVelocity::velocityFromAngle(double angle, double speed) {
    return FeAngle::getCartesianCoords(speed, angle);
}

} // namespace feather
