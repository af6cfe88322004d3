#pragma once

#include "engine/tweens/Motion.h"

namespace feather {

// Moves an object along one line segment.
class LinearMotion : public Motion {
public:
    explicit LinearMotion(std::optional<FeTweenOptions> Options = std::nullopt,
                          const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    double _fromX = 0;
    double _fromY = 0;
    double _moveX = 0;
    double _moveY = 0;
    double _distance = -1; // not yet computed

    void update(double elapsed) override;
    // With UseDuration false the duration argument is a speed in units per second.
    virtual std::shared_ptr<LinearMotion> setMotion(double FromX, double FromY, double ToX, double ToY,
                                                    double DurationOrSpeed, bool UseDuration = true);
    virtual double get_distance();
};

} // namespace feather
