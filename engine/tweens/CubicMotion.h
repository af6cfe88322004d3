/*
 * Declares a tween that takes its points and duration from one setMotion call and works out x and
 * y from them on every update.
 */
#pragma once

#include "engine/tweens/Motion.h"

namespace feather {

// Moves an object along one cubic Bézier curve.
class CubicMotion : public Motion {
public:
    explicit CubicMotion(std::optional<FeTweenOptions> Options = std::nullopt,
                         const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    // The two control points bend the path towards themselves; it need not pass through them.
    double _aX = 0;
    double _aY = 0;
    double _bX = 0;
    double _bY = 0;

    void update(double elapsed) override;
    virtual std::shared_ptr<CubicMotion> setMotion(double FromX, double FromY, double aX, double aY,
                                                   double bX, double bY, double ToX, double ToY,
                                                   double Duration);
};

} // namespace feather
