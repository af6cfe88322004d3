#pragma once

#include "engine/tweens/FeTween.h"

namespace feather {

// Moves an angle in degrees along the signed range given (no shortest turn) and hands it, wrapped to
// one turn, to an optional sprite.
class AngleTween : public FeTween {
public:
    explicit AngleTween(std::optional<FeTweenOptions> Options = std::nullopt,
                        const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    double angle = 0;
    std::shared_ptr<FeObject> sprite;
    double _start = 0;
    double _range = 0;

    void destroy() override;
    void update(double elapsed) override;
    virtual std::shared_ptr<AngleTween> tween(double FromAngle, double ToAngle, double Duration,
                                              const std::shared_ptr<FeObject>& Sprite = nullptr);
};

} // namespace feather
