#include "game/match/ChargeEffect.h"

#include "engine/graphics/FeGraphic.h"
#include "engine/math/FeAngle.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/VarTween.h"
#include "game/match/EffectPool.h"
#include "game/match/MatchRandom.h"
#include "game/match/Player.h"
#include "game/match/Tackle.h"
#include "platform/drawing/BitmapData.h"
#include "platform/window/Application.h"

namespace game {

ChargeEffect::ChargeEffect(double x, double y, uint32_t colour, const std::shared_ptr<Player>& bird)
    : feather::FeTypedGroup<feather::FeSprite>(0), _colour(colour) {
    startPoint = feather::FePoint::get();
    endPoint = feather::FePoint::get();
    particle = std::make_shared<feather::FeSprite>();
    particle->makeGraphic(4, 4, colour);
    // An effect is made ahead of the charge that first shows it: the texture its speck is drawn from is
    // made with it, not on that frame.
    if (auto* app = platform::Application::current(); app && particle->graphic && particle->graphic->bitmap)
        app->prepareTexture(*particle->graphic->bitmap);
    place(x, y, bird);
    add(particle);

    feather::FeTweenOptions options;
    options.ease = feather::FeEase::quadOut;
    // Persistent, so that a relaunch starts the same tween again instead of making one; it leaves the
    // manager when the speck is killed, as a one-shot tween would.
    options.type = feather::FeTween::PERSIST;
    // The tween is cancelled by the destructor, so it never calls back into a gone effect.
    options.onComplete = [this](const std::shared_ptr<feather::FeTween>& tween) {
        tweenComplete(tween.get());
    };
    fadeTween = feather::FeTween::tween(particle, {{"alpha", 1}}, duration / 60.0, options);
}

ChargeEffect::~ChargeEffect() {
    if (fadeTween != nullptr) fadeTween->cancel();
}

void ChargeEffect::place(double x, double y, const std::shared_ptr<Player>& bird) {
    player = bird;
    acceleration = 0.01;
    duration = 30;

    const double u1 = MatchRandom::fraction();
    const double u2 = MatchRandom::fraction();
    const double r = u1 * 30;
    const double a = u2 * 60 - 30 + (bird != nullptr ? bird->angle : 0) + 90;
    feather::FeAngle::getCartesianCoords(90, a, startPoint.get());
    feather::FeAngle::getCartesianCoords(r, a, endPoint.get());

    particle->reset(x + startPoint->x, y + startPoint->y);
    particle->set_angle(a);
    particle->set_alpha(0);
}

void ChargeEffect::relaunch(double x, double y, const std::shared_ptr<Player>& bird) {
    revive();
    place(x, y, bird);
    if (fadeTween != nullptr) restartEffectTween(fadeTween);
}

void ChargeEffect::kill() {
    // Stopped, not ended: the fade stays with the speck for its next launch.
    if (fadeTween != nullptr) stopEffectTween(fadeTween);
    feather::FeTypedGroup<feather::FeSprite>::kill();
}

void ChargeEffect::update(double elapsed) {
    std::shared_ptr<Player> bird = player.lock();
    if (bird != nullptr && bird->tackle != nullptr && bird->tackle->charging && particle != nullptr) {
        feather::FePoint m;
        bird->getMidpoint(&m);
        const double dx = (m.x + endPoint->x - particle->x) * acceleration;
        const double dy = (m.y + endPoint->y - particle->y) * acceleration;
        acceleration += 0.01;
        particle->set_x(particle->x + dx);
        particle->set_y(particle->y + dy);
    } else {
        kill();
    }
    feather::FeTypedGroup<feather::FeSprite>::update(elapsed);
}

void ChargeEffect::tweenComplete(feather::FeTween*) {
    kill();
}

} // namespace game
