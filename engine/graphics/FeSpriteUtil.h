#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/FeGraphicSource.h"
#include "engine/tweens/FeTweenOptions.h"

namespace feather {

class FeObject;
class FeSprite;

// Static helpers that give sprites new alpha channels, fade them, and place them on the game area.
// They keep no state; a fade lives as a tween of the global tween manager.
class FeSpriteUtil {
public:
    FeSpriteUtil() = delete;

    // Null, and the output untouched, when either picture cannot be resolved.
    static std::shared_ptr<FeSprite> alphaMask(const std::shared_ptr<FeSprite>& output,
                                               const FeGraphicSource& source, const FeGraphicSource& mask);
    // The mask is copied over the first sprite's hitbox size, not its bitmap size.
    static std::shared_ptr<FeSprite> alphaMaskFeSprite(const std::shared_ptr<FeSprite>& sprite,
                                                       const std::shared_ptr<FeSprite>& mask,
                                                       const std::shared_ptr<FeSprite>& output);

    static std::shared_ptr<FeSprite> fadeIn(const std::shared_ptr<FeSprite>& sprite, double Duration = 1,
                                            bool ResetAlpha = false, FeTweenCallback OnComplete = nullptr);
    static std::shared_ptr<FeSprite> fadeOut(const std::shared_ptr<FeSprite>& sprite, double Duration = 1,
                                             FeTweenCallback OnComplete = nullptr);

    // Uses the game size, not a camera's view; each axis wraps at most once per call.
    static std::shared_ptr<FeSprite> screenWrap(const std::shared_ptr<FeSprite>& sprite, bool Left = true,
                                                bool Right = true, bool Top = true, bool Bottom = true);
    // A maximum of 0 or less means the game's width or height; inverted bounds let the maximum win.
    static std::shared_ptr<FeSprite> bound(const std::shared_ptr<FeSprite>& sprite, double MinX = 0,
                                           double MaxX = 0, double MinY = 0, double MaxY = 0);
    // The last flag is accepted for callers that pass it; both values give the same placement.
    static void space(const std::vector<std::shared_ptr<FeObject>>& objects, int32_t StartX, int32_t StartY,
                      int32_t HorizontalSpacing = 0, int32_t VerticalSpacing = 0,
                      bool SpaceFromBounds = false);

private:
    static void alphaTween(const std::shared_ptr<FeSprite>& sprite, double Value);
};

} // namespace feather
