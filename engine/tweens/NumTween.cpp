#include "engine/tweens/NumTween.h"

namespace feather {

NumTween::NumTween(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager)
    : FeTween(std::move(Options), Manager) {}

void NumTween::destroy() {
    FeTween::destroy();
    _tweenFunction = nullptr;
}

std::shared_ptr<NumTween> NumTween::tween(double FromValue, double ToValue, double Duration,
                                          std::function<void(double)> TweenFunction) {
    _tweenFunction = std::move(TweenFunction);
    value = _start = FromValue;
    _range = ToValue - FromValue;
    duration = Duration;
    start();
    return std::static_pointer_cast<NumTween>(shared_from_this());
}

void NumTween::update(double elapsed) {
    FeTween::update(elapsed);
    value = _start + _range * scale;
    if (_tweenFunction) {
        std::function<void(double)> function = _tweenFunction;
        function(value);
    }
}

} // namespace feather
