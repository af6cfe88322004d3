/*
 * Shows and hides a marker sprite, either by fading it to a quarter opacity or by removing it from
 * view, as alwaysShow decides.
 */
#include "game/match/BallSpawner.h"

#include "game/core/Reg.h"

namespace game {

BallSpawner::BallSpawner(double x, double y, bool alwaysShow_) : feather::FeSprite(0, 0) {
    alwaysShow = alwaysShow_;
    loadGraphic(std::string("assets/images/spawnTriangle.png"));
    scale->set(Reg::assetScale, Reg::assetScale);
    origin->set(frameWidth * 0.5, frameHeight * 0.5);
    // Here x is the marker's centre, but y its top.
    setPosition(x - width * 0.5, y);
}

void BallSpawner::show() {
    if (alwaysShow)
        set_alpha(1);
    else
        set_visible(true);
}

void BallSpawner::hide() {
    if (alwaysShow)
        set_alpha(0.25);
    else
        set_visible(false);
}

} // namespace game
