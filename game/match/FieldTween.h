#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
                                             std::optional<feather::FeTweenOptions> options = std::nullopt,
                                             double (T::*setter)(double) = nullptr) {
        std::shared_ptr<feather::FeTweenManager> manager = feather::FeTween::globalManager;
        if (manager == nullptr) return nullptr; // no engine running: nothing to animate
        auto made = std::make_shared<FieldTween>(std::move(options), manager);
        made->writeThrough(setter);
        made->launch(object, field, to, duration);
        return manager->add(made);
    }

    // A tween that has not run, left as an ended one is: made ahead of play, it runs first through
    // `relaunch` exactly as `tween` would have made it then.
    static std::shared_ptr<FieldTween> idle() {
        auto made = std::make_shared<FieldTween>();
        made->manager.reset();
        return made;
    }

    // Whether the tween's run has ended and left its manager's list, so that it may run again.
    bool ended() const { return !active && manager.expired(); }

    // Runs an ended tween again as `tween` would run a new one, at the end of the global manager's list.
    void relaunch(const std::shared_ptr<T>& object, double T::*field, double to, double duration,
                  std::optional<feather::FeTweenOptions> options = std::nullopt) {
        std::shared_ptr<feather::FeTweenManager> manager = feather::FeTween::globalManager;
        if (manager == nullptr) return;
        renew(std::move(options), manager);
        launch(object, field, to, duration);
        manager->add(std::static_pointer_cast<FieldTween>(shared_from_this()));
    }

    void update(double elapsed) override {
        const double delay = executions > 0 ? loopDelay : startDelay;
        if (_secondsSinceStart < delay) {
            step(elapsed);
            return;
        }
        std::shared_ptr<T> object = _object.lock();
        if (object != nullptr && !_from) _from = (*object).*_field;
        step(elapsed);
        if (object == nullptr || !_from) return;
        const double value = *_from + (_to - *_from) * scale;
        if (_setter != nullptr)
            ((*object).*_setter)(value);
        else
            (*object).*_field = value;
    }

    // Writes the field through the object's setter from now on, for a field whose change the object
    // must hear of (a sprite's angle); the field itself is still where the start value is read.
    void writeThrough(double (T::*setter)(double)) { _setter = setter; }

    void destroy() override {
        feather::FeTween::destroy();
        _object.reset();
    }

private:
    void launch(const std::shared_ptr<T>& object, double T::*field, double to, double duration) {
        _object = object;
        _field = field;
        _to = to;
        _from.reset();
        this->duration = duration;
        start();
    }

    std::weak_ptr<T> _object;
    double T::*_field = nullptr;
    double (T::*_setter)(double) = nullptr;
    double _to = 0;
    std::optional<double> _from;
};

// The tweens of one object's fields that the object starts again and again, kept by the object: a start
// runs an ended tween again, or makes one when every kept tween still runs, so tweens run side by side
// exactly as new ones would and an object tweening again builds nothing after its first few.
template <class T> class ReusedFieldTweens {
public:
    // With a setter, the value is written through it (see FieldTween::writeThrough).
    void tween(const std::shared_ptr<T>& object, double T::*field, double to, double duration,
               std::optional<feather::FeTweenOptions> options = std::nullopt,
               double (T::*setter)(double) = nullptr) {
        for (const std::shared_ptr<FieldTween<T>>& kept : _tweens) {
            if (kept->ended()) {
                kept->writeThrough(setter);
                kept->relaunch(object, field, to, duration, std::move(options));
                return;
            }
        }
        if (std::shared_ptr<FieldTween<T>> made =
                FieldTween<T>::tween(object, field, to, duration, std::move(options), setter))
            _tweens.push_back(std::move(made));
    }

    // Makes ended tweens until `count` are kept, so that as many starts running side by side build
    // nothing in play.
    void prepare(std::size_t count) {
        _tweens.reserve(count);
        while (_tweens.size() < count)
            _tweens.push_back(FieldTween<T>::idle());
    }

    // Ends every kept tween that still runs, unheard: for an owner whose tweens call back into it and
    // which is going away.
    void cancelAll() {
        for (const std::shared_ptr<FieldTween<T>>& kept : _tweens)
            if (!kept->ended()) kept->cancel();
    }

private:
    std::vector<std::shared_ptr<FieldTween<T>>> _tweens;
};

} // namespace game
