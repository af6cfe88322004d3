#include "game/screens/SplashState.h"

#include "engine/core/FeG.h"
#include "engine/objects/FeCamera.h"
#include "platform/Graphics.h"
#include "platform/Sprite.h"
#include "game/core/Reg.h"

namespace game {

void SplashState::create() {
    if (feather::FeG::camera) feather::FeG::camera->bgColor = static_cast<std::uint32_t>(Reg::black);
}

void SplashState::draw() {
    feather::FeState::draw();
    const auto& camera = feather::FeG::camera;
    if (!camera || !camera->canvas || !camera->canvas->graphics) return;
    auto& g = *camera->canvas->graphics;
    const double w = camera->width, h = camera->height;
    // Two team-coloured bars across the middle: yellow over pink.
    g.beginFill(static_cast<std::uint32_t>(Reg::yellow) & 0xFFFFFFu, 1.0);
    g.drawRect(w * 0.25, h * 0.40, w * 0.5, h * 0.08);
    g.endFill();
    g.beginFill(static_cast<std::uint32_t>(Reg::pink) & 0xFFFFFFu, 1.0);
    g.drawRect(w * 0.25, h * 0.52, w * 0.5, h * 0.08);
    g.endFill();
}

} // namespace game
