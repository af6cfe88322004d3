#include "engine/tweens/FeTween.h"

#include "engine/tweens/FeTweenManager.h"

namespace feather {

std::shared_ptr<FeTweenManager> FeTween::globalManager;

FeTween::FeTween(std::vector<FeTweenField> Fields, double Duration, FeTweenOptions Options)
    : duration(Duration), options(std::move(Options)), _fields(std::move(Fields)) {}

std::shared_ptr<FeTween> FeTween::tween(std::vector<FeTweenField> Fields, double Duration,
                                        FeTweenOptions Options) {
    auto made = std::make_shared<FeTween>(std::move(Fields), Duration, std::move(Options));
    if (globalManager != nullptr) globalManager->add(made);
    return made;
}

void FeTween::update(double elapsed) {
    if (!_started) {
        // The start values are read at the first update, not when the tween is made.
        _started = true;
        _from.clear();
        for (const FeTweenField& field : _fields)
            _from.push_back(field.get ? field.get() : 0.0);
    }
    _secondsSinceStart += elapsed;
    percent = duration > 0 ? _secondsSinceStart / duration : 1.0;
    if (percent > 1) percent = 1;
    double eased = options.ease ? options.ease(percent) : percent;
    for (size_t i = 0; i < _fields.size(); ++i)
        if (_fields[i].set) _fields[i].set(_from[i] + (_fields[i].to - _from[i]) * eased);
    if (percent >= 1) {
        finished = true;
        active = false;
        if (options.onComplete) {
            auto callback = options.onComplete;
            callback(shared_from_this());
        }
    }
}

void FeTween::cancel() {
    finished = true;
    active = false;
}

void FeTween::destroy() {
    active = false;
    finished = true;
    _fields.clear();
    options = {};
}

} // namespace feather
