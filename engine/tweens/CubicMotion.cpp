/*
 * Stores the four points of a cubic curve and, on each update, turns the tween's scale into a
 * position on it.
 */
#include "engine/tweens/CubicMotion.h"

namespace feather {

CubicMotion::CubicMotion(std::optional<FeTweenOptions> Options,
                         const std::shared_ptr<FeTweenManager>& Manager)
    : Motion(std::move(Options), Manager) {}

std::shared_ptr<CubicMotion> CubicMotion::setMotion(double FromX, double FromY, double aX, double aY,
                                                    double bX, double bY, double ToX, double ToY,
                                                    double Duration) {
    x = _fromX = FromX;
    y = _fromY = FromY;
    _aX = aX;
    _aY = aY;
    _bX = bX;
    _bY = bY;
    _toX = ToX;
    _toY = ToY;
    duration = Duration;
    // Started only once the points and the duration are stored. The object must already be held by
    // a shared_ptr, or shared_from_this throws.
    start();
    return std::static_pointer_cast<CubicMotion>(shared_from_this());
}

void CubicMotion::update(double elapsed) {
    Motion::update(elapsed);
    double t = scale;
    // Gives the start at t = 0 and the end at t = 1. With points 0, 0, 100, 100, t = 0.5 gives -25
    // + 75 + 0 = 50.
    x = _fromX + (t * t * t * (3 * (_aX - _bX) + _toX - _fromX) + 3 * t * t * (_fromX - 2 * _aX + _bX) +
                  3 * t * (_aX - _fromX));
    y = _fromY + (t * t * t * (3 * (_aY - _bY) + _toY - _fromY) + 3 * t * t * (_fromY - 2 * _aY + _bY) +
                  3 * t * (_aY - _fromY));
    if (finished) postUpdate();
}

} // namespace feather
