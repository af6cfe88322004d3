#pragma once

#include "engine/tweens/Motion.h"

namespace feather {

// Moves an object along one quadratic Bézier curve.
class QuadMotion : public Motion {
public:
    explicit QuadMotion(std::optional<FeTweenOptions> Options = std::nullopt,
                        const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    double _distance = -1; // not yet computed
    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    double _controlX = 0;
    double _controlY = 0;

    void update(double elapsed) override;
    virtual std::shared_ptr<QuadMotion> setMotion(double FromX, double FromY, double ControlX,
                                                  double ControlY, double ToX, double ToY,
                                                  double DurationOrSpeed, bool UseDuration = true);
    // Measured from the motion's current position.
    virtual double get_distance();

    // The exact length of the curve from (x0, y0) through the control (x1, y1) to (x2, y2).
    static double curveLength(double x0, double y0, double x1, double y1, double x2, double y2);
};

} // namespace feather
