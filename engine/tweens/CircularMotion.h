#pragma once

#include "engine/tweens/Motion.h"

namespace feather {

// Moves an object once around a circle.
class CircularMotion : public Motion {
public:
    explicit CircularMotion(std::optional<FeTweenOptions> Options = std::nullopt,
                            const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    double angle = 0; // radians
    double _centerX = 0;
    double _centerY = 0;
    double _radius = 0;
    double _angleStart = 0;
    double _angleFinish = 0;

    void update(double elapsed) override;
    // The start angle is in degrees, counted anticlockwise on screen (y grows downward).
    virtual std::shared_ptr<CircularMotion> setMotion(double CenterX, double CenterY, double Radius,
                                                      double StartAngle, bool Clockwise,
                                                      double DurationOrSpeed, bool UseDuration = true);
    virtual double get_circumference();
};

} // namespace feather
