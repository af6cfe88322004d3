#pragma once
#include <cstdint>
#include <functional>

#include "engine/tweens/FeTween.h"

namespace feather {

// Moves one number from a start value to an end value and hands each new value to a function.
class NumTween : public FeTween {
public:
    explicit NumTween(std::optional<FeTweenOptions> Options = std::nullopt,
                      const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    double value = 0;
    std::function<void(double)> _tweenFunction;
    double _start = 0;
    double _range = 0;

    void destroy() override;
    // Within a delay the function still receives the (unchanged) value on every update.
    void update(double elapsed) override;
    virtual std::shared_ptr<NumTween> tween(double FromValue, double ToValue, double Duration,
                                            std::function<void(double)> TweenFunction = nullptr);

private:
    // Counts tween() and destroy(): tells update() whether its function was replaced while it ran.
    std::uint64_t _functionReplaced = 0;
};

} // namespace feather
