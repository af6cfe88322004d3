#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/FeBasic.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"

namespace game {

// Owns every effect of one kind that a match has made. An effect is free again once it is spent (dead)
// and nothing but this pool holds it any more: the state's sweep of spent effects drops it from the
// screen, and the next launch of its colour starts it again instead of building one. A match thus makes
// only as many as were ever on screen at once.
//
// T is made as T(x, y, colour, rest...) and started again with relaunch(x, y, rest...); colour() names the
// colour it was made with, which it keeps.
// A pooled effect's tween leaves its manager's list when its run ends or the effect is killed, as a
// one-shot tween would, but is kept for the next launch, which puts it back at the end of the list.
inline void stopEffectTween(const std::shared_ptr<feather::FeTween>& tween) {
    if (std::shared_ptr<feather::FeTweenManager> owner = tween->manager.lock())
        owner->remove(tween, false);
    else
        tween->set_active(false);
}

inline void restartEffectTween(const std::shared_ptr<feather::FeTween>& tween) {
    const bool listed = tween->active;
    tween->start();
    if (!listed)
        if (std::shared_ptr<feather::FeTweenManager> owner = tween->manager.lock()) owner->add(tween);
}

template <class T> class EffectPool {
public:
    EffectPool() = default;
    EffectPool(const EffectPool&) = delete;
    EffectPool& operator=(const EffectPool&) = delete;
    ~EffectPool() {
        for (const auto& effect : _effects)
            if (effect.use_count() == 1 && !effect->isDestroyed()) effect->destroy();
    }

    template <class... Rest>
    const std::shared_ptr<T>& launch(double x, double y, uint32_t colour, Rest&&... rest) {
        for (const auto& effect : _effects) {
            if (effect->exists || effect.use_count() != 1 || effect->colour() != colour ||
                effect->isDestroyed())
                continue;
            effect->relaunch(x, y, std::forward<Rest>(rest)...);
            return effect;
        }
        _effects.push_back(std::make_shared<T>(x, y, colour, std::forward<Rest>(rest)...));
        return _effects.back();
    }

    // Makes spent effects of the colour, off screen and with their tweens stopped, until the pool holds
    // at least Count of it: a match makes at its start what its birds can have on screen at once, so that
    // no frame of play builds one. T is made as launch makes it and then put away with putAway().
    template <class... Rest> void prepare(std::size_t Count, uint32_t colour, Rest&&... rest) {
        for (std::size_t have = countOf(colour); have < Count; ++have) {
            _effects.push_back(std::make_shared<T>(0.0, 0.0, colour, rest...));
            _effects.back()->putAway();
        }
    }

    std::size_t countOf(uint32_t colour) const {
        std::size_t n = 0;
        for (const auto& effect : _effects)
            if (effect->colour() == colour) ++n;
        return n;
    }

    bool owns(const feather::FeBasic* effect) const {
        for (const auto& e : _effects)
            if (e.get() == effect) return true;
        return false;
    }
    std::size_t size() const { return _effects.size(); }

private:
    std::vector<std::shared_ptr<T>> _effects;
};

} // namespace game
