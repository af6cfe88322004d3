// FeSpriteUtil's fades (declared in engine/graphics/FeSpriteUtil.h) stand here, with the tweens that
// run them, because the sprite helpers are a layer below the tweens.
#include <utility>

#include "engine/graphics/FeSpriteUtil.h"
#include "engine/objects/FeSprite.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/NumTween.h"

namespace feather {

std::shared_ptr<FeSprite> FeSpriteUtil::fadeIn(const std::shared_ptr<FeSprite>& sprite, double Duration,
                                               bool ResetAlpha, FeTweenCallback OnComplete) {
    if (ResetAlpha) sprite->set_alpha(0);
    FeTweenOptions options;
    options.onComplete = std::move(OnComplete);
    FeTween::num(sprite->alpha, 1, Duration, options, [sprite](double value) {
        alphaTween(sprite, value);
    })->bindTo(sprite);
    return sprite;
}

std::shared_ptr<FeSprite> FeSpriteUtil::fadeOut(const std::shared_ptr<FeSprite>& sprite, double Duration,
                                                FeTweenCallback OnComplete) {
    FeTweenOptions options;
    options.onComplete = std::move(OnComplete);
    FeTween::num(sprite->alpha, 0, Duration, options, [sprite](double value) {
        alphaTween(sprite, value);
    })->bindTo(sprite);
    return sprite;
}

void FeSpriteUtil::alphaTween(const std::shared_ptr<FeSprite>& sprite, double Value) {
    sprite->set_alpha(Value);
}

} // namespace feather
