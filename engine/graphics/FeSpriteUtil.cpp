#include "engine/graphics/FeSpriteUtil.h"

#include <algorithm>

#include "engine/core/FeG.h"
#include "engine/graphics/FeAssets.h"
#include "engine/objects/FeSprite.h"
#include "engine/tweens/FeTween.h"
#include "platform/BitmapData.h"
#include "platform/BitmapDataChannel.h"

namespace feather {

std::shared_ptr<FeSprite> FeSpriteUtil::alphaMask(const std::shared_ptr<FeSprite>& output,
                                                  const FeGraphicSource& source,
                                                  const FeGraphicSource& mask) {
    auto data = FeAssets::resolveBitmapData(source);
    auto maskData = FeAssets::resolveBitmapData(mask);
    if (!data || !maskData) return nullptr;
    auto copy = data->clone();
    copy->copyChannel(maskData, platform::Rectangle(0, 0, copy->width, copy->height), platform::Point(0, 0),
                      platform::BitmapDataChannel::ALPHA, platform::BitmapDataChannel::ALPHA);
    output->set_pixels(copy);
    return output;
}

std::shared_ptr<FeSprite> FeSpriteUtil::alphaMaskFeSprite(const std::shared_ptr<FeSprite>& sprite,
                                                          const std::shared_ptr<FeSprite>& mask,
                                                          const std::shared_ptr<FeSprite>& output) {
    sprite->drawFrame();
    auto copy = sprite->get_pixels()->clone();
    copy->copyChannel(
        mask->get_pixels(), platform::Rectangle(0, 0, sprite->get_width(), sprite->get_height()),
        platform::Point(0, 0), platform::BitmapDataChannel::ALPHA, platform::BitmapDataChannel::ALPHA);
    output->set_pixels(copy);
    return output;
}

std::shared_ptr<FeSprite> FeSpriteUtil::fadeIn(const std::shared_ptr<FeSprite>& sprite, double Duration,
                                               bool ResetAlpha, FeTweenCallback OnComplete) {
    if (ResetAlpha) sprite->set_alpha(0);
    FeTweenOptions options;
    options.onComplete = std::move(OnComplete);
    FeTween::num(sprite->alpha, 1, Duration, options, [sprite](double value) { alphaTween(sprite, value); });
    return sprite;
}

std::shared_ptr<FeSprite> FeSpriteUtil::fadeOut(const std::shared_ptr<FeSprite>& sprite, double Duration,
                                                FeTweenCallback OnComplete) {
    FeTweenOptions options;
    options.onComplete = std::move(OnComplete);
    FeTween::num(sprite->alpha, 0, Duration, options, [sprite](double value) { alphaTween(sprite, value); });
    return sprite;
}

void FeSpriteUtil::alphaTween(const std::shared_ptr<FeSprite>& sprite, double Value) {
    sprite->set_alpha(Value);
}

std::shared_ptr<FeSprite> FeSpriteUtil::screenWrap(const std::shared_ptr<FeSprite>& sprite, bool Left,
                                                   bool Right, bool Top, bool Bottom) {
    if (Left && sprite->x + sprite->frameWidth * 0.5 <= 0)
        sprite->set_x(FeG::width);
    else if (Right && sprite->x >= FeG::width)
        sprite->set_x(0);
    if (Top && sprite->y + sprite->frameHeight * 0.5 <= 0)
        sprite->set_y(FeG::height);
    else if (Bottom && sprite->y >= FeG::height)
        sprite->set_y(0);
    return sprite;
}

std::shared_ptr<FeSprite> FeSpriteUtil::bound(const std::shared_ptr<FeSprite>& sprite, double MinX,
                                              double MaxX, double MinY, double MaxY) {
    if (MaxX <= 0) MaxX = FeG::width;
    if (MaxY <= 0) MaxY = FeG::height;
    MaxX -= sprite->frameWidth;
    MaxY -= sprite->frameHeight;
    sprite->set_x(std::min(std::max(sprite->x, MinX), MaxX));
    sprite->set_y(std::min(std::max(sprite->y, MinY), MaxY));
    return sprite;
}

void FeSpriteUtil::space(const std::vector<std::shared_ptr<FeObject>>& objects, int32_t StartX,
                         int32_t StartY, int32_t HorizontalSpacing, int32_t VerticalSpacing, bool) {
    // 32-bit wrap-around, done unsigned so that an overflowing layout stays defined.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto index = static_cast<uint32_t>(i);
        auto x = static_cast<int32_t>(static_cast<uint32_t>(StartX) +
                                      index * static_cast<uint32_t>(HorizontalSpacing));
        auto y = static_cast<int32_t>(static_cast<uint32_t>(StartY) +
                                      index * static_cast<uint32_t>(VerticalSpacing));
        objects[i]->set_x(x);
        objects[i]->set_y(y);
    }
}

} // namespace feather
