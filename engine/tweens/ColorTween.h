#pragma once
#include <cstdint>

#include "engine/math/FeColor.h"
#include "engine/tweens/FeTween.h"

namespace feather {

// Blends a start colour into an end colour channel by channel and hands the result to an optional
// sprite as its colour and alpha (its named fields "color" and "alpha").
class ColorTween : public FeTween {
public:
    explicit ColorTween(std::optional<FeTweenOptions> Options = std::nullopt,
                        const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    FeColor color = 0;
    FeColor startColor = 0;
    FeColor endColor = 0;
    std::shared_ptr<FeObject> sprite;

    void destroy() override;
    void update(double elapsed) override;
    virtual std::shared_ptr<ColorTween> tween(double Duration, FeColor FromColor, FeColor ToColor,
                                              const std::shared_ptr<FeObject>& Sprite = nullptr);
};

} // namespace feather
