#include "game/match/RayBurst.h"

#include "engine/math/FeAngle.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/NumTween.h"
#include "engine/tweens/VarTween.h"

namespace game {

RayBurst::RayBurst() : feather::FeTypedGroup<feather::FeSprite>(0) {}

void RayBurst::addRay(double X, double Y, double Angle, int32_t Width, int32_t Height, uint32_t Color) {
    feather::FePoint start, end;
    feather::FeAngle::getCartesianCoords(40, Angle, &start);
    feather::FeAngle::getCartesianCoords(90, Angle, &end);
    auto ray = std::make_shared<feather::FeSprite>(X + start.x, Y + start.y);
    ray->makeGraphic(Width, Height, Color);
    ray->set_angle(Angle + 90);
    add(ray);
    feather::FeTweenOptions options;
    options.ease = feather::FeEase::quadOut;
    feather::FeTween::tween(ray, nlohmann::ordered_json{{"x", X + end.x}, {"y", Y + end.y}, {"alpha", 0}},
                            duration / 60.0, options);
    // The scale is a point, not a field of the ray: a number tween writes its vertical part, and ends
    // when the ray is destroyed.
    std::weak_ptr<feather::FeSprite> weak = ray;
    feather::FeTween::num(ray->scale->y, 0, duration / 60.0, options, [weak](double v) {
        if (auto r = weak.lock()) r->scale->y = v;
    })->bindTo(ray);
}

void RayBurst::update(double elapsed) {
    if (--killTimer == 0) {
        kill();
        return;
    }
    feather::FeTypedGroup<feather::FeSprite>::update(elapsed);
}

} // namespace game
