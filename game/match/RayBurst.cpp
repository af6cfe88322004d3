#include "game/match/RayBurst.h"

#include "engine/graphics/FeGraphic.h"
#include "engine/math/FeAngle.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/NumTween.h"
#include "game/match/EffectPool.h"
#include "platform/drawing/BitmapData.h"
#include "platform/window/Application.h"

namespace game {

RayBurst::RayBurst(uint32_t Color) : feather::FeTypedGroup<feather::FeSprite>(0), _colour(Color) {}

RayBurst::~RayBurst() {
    // The tweens call into this burst; a ray that outlives it must not keep them running.
    for (const Ray& ray : _rays) {
        if (ray.flight != nullptr) ray.flight->cancel();
        if (ray.shrink != nullptr) ray.shrink->cancel();
    }
}

void RayBurst::aim(Ray& ray, double X, double Y, double Angle) {
    feather::FePoint start, end;
    feather::FeAngle::getCartesianCoords(40, Angle, &start);
    feather::FeAngle::getCartesianCoords(90, Angle, &end);
    ray.sprite->reset(X + start.x, Y + start.y);
    ray.sprite->set_angle(Angle + 90);
    ray.toX = X + end.x;
    ray.toY = Y + end.y;
}

void RayBurst::addRay(double X, double Y, double Angle, int32_t Width, int32_t Height, uint32_t Color) {
    const std::size_t index = _rays.size();
    Ray& ray = _rays.emplace_back();
    ray.sprite = std::make_shared<feather::FeSprite>();
    ray.sprite->makeGraphic(Width, Height, Color);
    // A burst is made ahead of the goal or wall that first shows it (the pools of effects): the texture
    // its rays are drawn from is made with it, not on that frame.
    if (auto* app = platform::Application::current();
        app && ray.sprite->graphic && ray.sprite->graphic->bitmap)
        app->prepareTexture(*ray.sprite->graphic->bitmap);
    aim(ray, X, Y, Angle);
    add(ray.sprite);
    feather::FeTweenOptions options;
    options.ease = feather::FeEase::quadOut;
    // Persistent, so that a relaunch starts the same tweens again; each leaves the manager at its end, as
    // a one-shot tween would. Both end with the ray when it is destroyed, before they could call into a
    // gone burst.
    options.type = feather::FeTween::PERSIST;
    options.onComplete = [](const std::shared_ptr<feather::FeTween>& tween) { stopEffectTween(tween); };
    ray.flight =
        feather::FeTween::num(0, 1, duration / 60.0, options, [this, index](double v) { fly(index, v); });
    ray.flight->bindTo(ray.sprite);
    // The scale is a point, not a field of the ray: a number tween writes its vertical part.
    ray.shrink = feather::FeTween::num(ray.sprite->scale->y, 0, duration / 60.0, options,
                                       [this, index](double v) { _rays[index].sprite->scale->y = v; });
    ray.shrink->bindTo(ray.sprite);
    ray.fromAlpha = -1; // read when the flight first moves it
}

void RayBurst::fly(std::size_t Index, double Progress) {
    Ray& ray = _rays[Index];
    feather::FeSprite& sprite = *ray.sprite;
    if (ray.fromAlpha < 0) {
        ray.fromX = sprite.x;
        ray.fromY = sprite.y;
        ray.fromAlpha = sprite.alpha;
    }
    sprite.set_x(ray.fromX + (ray.toX - ray.fromX) * Progress);
    sprite.set_y(ray.fromY + (ray.toY - ray.fromY) * Progress);
    sprite.set_alpha(ray.fromAlpha + (0 - ray.fromAlpha) * Progress);
}

void RayBurst::revive() {
    killTimer = 40;
    feather::FeTypedGroup<feather::FeSprite>::revive();
}

void RayBurst::relaunchRay(std::size_t Index, double X, double Y, double Angle) {
    Ray& ray = _rays[Index];
    aim(ray, X, Y, Angle);
    ray.sprite->set_alpha(1);
    ray.sprite->scale->y = 1;
    ray.fromAlpha = -1;
    restartEffectTween(ray.flight);
    restartEffectTween(ray.shrink);
}

void RayBurst::putAway() {
    for (const Ray& ray : _rays) {
        stopEffectTween(ray.flight);
        stopEffectTween(ray.shrink);
    }
    kill();
}

void RayBurst::update(double elapsed) {
    if (--killTimer == 0) {
        kill();
        return;
    }
    feather::FeTypedGroup<feather::FeSprite>::update(elapsed);
}

} // namespace game
