#pragma once
#include <memory>
#include <optional>
#include <utility>

#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"

namespace game {

// An eased tween of one of a game object's own number fields, reached through a member pointer rather
// than by name. The field's value when the tween first runs is where it starts, so whatever changes the
// field before then is taken into account. The tween holds its object weakly: it ends its work
// quietly when the object goes first.
template <class T> class FieldTween : public feather::FeTween {
public:
    using feather::FeTween::FeTween;

    // Starts a tween of `object`'s `field` to `to` over `duration` seconds, run by the global manager.
    static std::shared_ptr<FieldTween> tween(const std::shared_ptr<T>& object, double T::*field, double to,
                                             double duration,
                                             std::optional<feather::FeTweenOptions> options = std::nullopt) {
        std::shared_ptr<feather::FeTweenManager> manager = feather::FeTween::globalManager;
        if (manager == nullptr) return nullptr; // no engine running: nothing to animate
        auto made = std::make_shared<FieldTween>(std::move(options), manager);
        made->_object = object;
        made->_field = field;
        made->_to = to;
        made->duration = duration;
        made->start();
        return manager->add(made);
    }

    void update(double elapsed) override {
        const double delay = executions > 0 ? loopDelay : startDelay;
        if (_secondsSinceStart < delay) {
            feather::FeTween::update(elapsed);
            return;
        }
        std::shared_ptr<T> object = _object.lock();
        if (object != nullptr && !_from) _from = (*object).*_field;
        feather::FeTween::update(elapsed);
        if (object != nullptr && _from) (*object).*_field = *_from + (_to - *_from) * scale;
    }

    void destroy() override {
        feather::FeTween::destroy();
        _object.reset();
    }

private:
    std::weak_ptr<T> _object;
    double T::*_field = nullptr;
    double _to = 0;
    std::optional<double> _from;
};

} // namespace game
