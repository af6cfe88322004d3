/*
 * Blends between two colours, alpha included, and writes the result to an optional sprite through
 * fields looked up by name. Starting the tween leaves the sprite's colour alone; the first update
 * writes it.
 */
#include "engine/tweens/ColorTween.h"

#include "engine/objects/FeObject.h"
#include "engine/tweens/FeFieldRegistry.h"

namespace feather {

ColorTween::ColorTween(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager)
    : FeTween(std::move(Options), Manager) {}

void ColorTween::destroy() {
    FeTween::destroy();
    sprite = nullptr;
}

std::shared_ptr<ColorTween> ColorTween::tween(double Duration, FeColor FromColor, FeColor ToColor,
                                              const std::shared_ptr<FeObject>& Sprite) {
    color = startColor = FromColor;
    endColor = ToColor;
    duration = Duration;
    sprite = Sprite;
    bindTo(Sprite);
    start();
    return std::static_pointer_cast<ColorTween>(shared_from_this());
}

void ColorTween::update(double elapsed) {
    step(elapsed);
    // Computed from the two end colours each time, so rounding does not pile up.
    color = FeColor::interpolate(startColor, endColor, scale);
    if (sprite == nullptr) return;
    FeFieldRegistry::Target target(sprite);
    // A target without this field is skipped, and alpha is looked up independently.
    if (auto field = target.field("color"))
        field->set(static_cast<double>(static_cast<std::uint32_t>(color)));
    // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2.
    if (auto field = target.field("alpha")) field->set(color.get_alpha() / 255.0);
}

} // namespace feather
