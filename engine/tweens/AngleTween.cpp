/*
 * Runs an angle from a start value over a signed range and passes it on to a sprite if there is
 * one. The unwrapped angle stays in the tween; only the sprite's copy is reduced.
 */
#include "engine/tweens/AngleTween.h"

#include <cmath>

#include "engine/objects/FeObject.h"

namespace feather {

AngleTween::AngleTween(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager)
    : FeTween(std::move(Options), Manager) {}

void AngleTween::destroy() {
    FeTween::destroy();
    sprite = nullptr;
}

std::shared_ptr<AngleTween> AngleTween::tween(double FromAngle, double ToAngle, double Duration,
                                              const std::shared_ptr<FeObject>& Sprite) {
    angle = _start = FromAngle;
    _range = ToAngle - FromAngle;
    duration = Duration;
    sprite = Sprite;
    bindTo(Sprite);
    // Puts the sprite at the start angle without waiting for the first update.
    if (sprite != nullptr) sprite->set_angle(std::fmod(angle, 360.0));
    start();
    return std::static_pointer_cast<AngleTween>(shared_from_this());
}

void AngleTween::update(double elapsed) {
    step(elapsed);
    angle = _range * scale + _start;
    // From 350 to 370, scale 0.5 gives 360 and the sprite gets 0; fmod keeps the sign, so -450
    // becomes -90.
    if (sprite != nullptr) sprite->set_angle(std::fmod(angle, 360.0));
}

} // namespace feather
