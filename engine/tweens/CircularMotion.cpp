/*
 * Turns tween progress into a point on a circle. setMotion stores the circle and start angle in
 * radians, and each update derives the position afresh from scale, so no error builds up.
 */
#include "engine/tweens/CircularMotion.h"

#include <cmath>

namespace feather {

namespace {
constexpr double CIRCLE_PI = 3.141592653589793;
}

CircularMotion::CircularMotion(std::optional<FeTweenOptions> Options,
                               const std::shared_ptr<FeTweenManager>& Manager)
    : Motion(std::move(Options), Manager) {}

std::shared_ptr<CircularMotion> CircularMotion::setMotion(double CenterX, double CenterY, double Radius,
                                                          double StartAngle, bool Clockwise,
                                                          double DurationOrSpeed, bool UseDuration) {
    _centerX = CenterX;
    _centerY = CenterY;
    _radius = Radius;
    // Negated because y grows downward: 90 degrees becomes -pi/2, the top of the circle.
    angle = _angleStart = CIRCLE_PI * StartAngle / -180;
    _angleFinish = CIRCLE_PI * 2 * (Clockwise ? 1 : -1);
    // A speed becomes circumference divided by speed: radius 100 at speed 50 gives about 12.57.
    duration = UseDuration ? DurationOrSpeed : CIRCLE_PI * 2 * _radius / DurationOrSpeed;
    // Zero radius with zero speed is 0/0, which is not a number.
    if (std::isnan(duration)) duration = 0;
    start();
    return std::static_pointer_cast<CircularMotion>(shared_from_this());
}

double CircularMotion::get_circumference() {
    return CIRCLE_PI * 2 * _radius;
}

void CircularMotion::update(double elapsed) {
    Motion::update(elapsed);
    angle = _angleFinish * scale + _angleStart;
    x = std::cos(angle) * _radius + _centerX;
    y = std::sin(angle) * _radius + _centerY;
    // Comes last so that x and y already hold the final position.
    if (finished) postUpdate();
}

} // namespace feather
