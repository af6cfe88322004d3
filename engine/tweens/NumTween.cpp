#include "engine/tweens/NumTween.h"

namespace feather {

NumTween::NumTween(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager)
    : FeTween(std::move(Options), Manager) {}

void NumTween::destroy() {
    FeTween::destroy();
    _tweenFunction = nullptr;
    ++_functionReplaced;
}

std::shared_ptr<NumTween> NumTween::tween(double FromValue, double ToValue, double Duration,
                                          std::function<void(double)> TweenFunction) {
    _tweenFunction = std::move(TweenFunction);
    ++_functionReplaced;
    value = _start = FromValue;
    _range = ToValue - FromValue;
    duration = Duration;
    start();
    return std::static_pointer_cast<NumTween>(shared_from_this());
}

void NumTween::update(double elapsed) {
    step(elapsed);
    value = _start + _range * scale;
    if (!_tweenFunction) return;
    // The function may end or restart this tween, which replaces _tweenFunction while it runs: it runs
    // from a local, moved rather than copied (a copy of a capturing function allocates), and goes back
    // only if nothing replaced it meanwhile. A tween owned by a pointer is held meanwhile, so going back is
    // safe.
    const std::shared_ptr<FeTween> keep = weak_from_this().lock();
    const std::uint64_t replacedBefore = _functionReplaced;
    std::function<void(double)> function = std::move(_tweenFunction);
    _tweenFunction = nullptr;
    function(value);
    if (_functionReplaced == replacedBefore && !_tweenFunction) _tweenFunction = std::move(function);
}

} // namespace feather
