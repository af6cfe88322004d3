/*
 * Moves along a straight segment: setMotion stores the start and the vector to the end, settles
 * the duration and starts, then update places x and y at the fraction of the vector given by
 * scale.
 */
#include "engine/tweens/LinearMotion.h"

#include <cmath>

namespace feather {

LinearMotion::LinearMotion(std::optional<FeTweenOptions> Options,
                           const std::shared_ptr<FeTweenManager>& Manager)
    : Motion(std::move(Options), Manager) {}

std::shared_ptr<LinearMotion> LinearMotion::setMotion(double FromX, double FromY, double ToX, double ToY,
                                                      double DurationOrSpeed, bool UseDuration) {
    // Forgets the length cached by get_distance, so a motion set again measures its new vector.
    _distance = -1;
    x = _fromX = FromX;
    y = _fromY = FromY;
    _moveX = ToX - FromX;
    _moveY = ToY - FromY;
    // Needs _moveX and _moveY set: a move by (3, 4) at speed 10 is 5 long and lasts 0.5.
    duration = UseDuration ? DurationOrSpeed : get_distance() / DurationOrSpeed;
    // Speed 0 over no length is 0 / 0: a move of no length takes no time.
    if (std::isnan(duration)) duration = 0;
    start();
    return std::static_pointer_cast<LinearMotion>(shared_from_this());
}

double LinearMotion::get_distance() {
    if (_distance >= 0) return _distance;
    _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
    return _distance;
}

void LinearMotion::update(double elapsed) {
    Motion::update(elapsed);
    x = _fromX + _moveX * scale;
    y = _fromY + _moveY * scale;
    if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration)
        finished = true;
    if (finished) postUpdate();
}

} // namespace feather
