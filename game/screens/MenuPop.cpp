#include "game/screens/MenuPop.h"

#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/NumTween.h"

namespace game {

void menuPop(const std::shared_ptr<feather::FeSprite>& sprite, double from, double to) {
    if (sprite == nullptr || sprite->scale.get() == nullptr) return;
    sprite->scale->set(from, from);
    feather::FeTweenOptions options;
    options.ease = feather::FeEase::quadInOut;
    // The tween holds only a weak reference: a menu destroyed mid-pop must not be kept alive by it.
    std::weak_ptr<feather::FeSprite> weak = sprite;
    feather::FeTween::num(from, to, 0.1, options, [weak](double value) {
        auto s = weak.lock();
        if (s && s->scale.get() != nullptr) s->scale->set(value, value);
    })->bindTo(sprite);
}

} // namespace game
