#include "game/match/WallEffect.h"

#include <cmath>

#include "engine/math/FeAngle.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/NumTween.h"
#include "engine/tweens/VarTween.h"

namespace game {

WallEffect::WallEffect(double X, double Y, uint32_t Color, double Angle)
    : feather::FeTypedGroup<feather::FeSprite>(0) {
    duration = 30;
    killTimer = 40;
    for (int i = 0; i < 2; ++i) {
        const double a = Angle + i * 180.0;
        auto start = feather::FeAngle::getCartesianCoords(40, a);
        auto end = feather::FeAngle::getCartesianCoords(90, a);
        auto ray = std::make_shared<feather::FeSprite>(X + start->x, Y + start->y);
        ray->makeGraphic(10, 30, Color);
        ray->set_angle(a + 90);
        add(ray);
        feather::FeTweenOptions options;
        options.ease = feather::FeEase::quadOut;
        feather::FeTween::tween(ray,
                                nlohmann::ordered_json{{"x", X + end->x}, {"y", Y + end->y}, {"alpha", 0}},
                                duration / 60.0, options);
        // The scale is a point, not a field of the ray: a number tween writes its vertical part.
        std::weak_ptr<feather::FeSprite> weak = ray;
        feather::FeTween::num(ray->scale->y, 0, duration / 60.0, options, [weak](double v) {
            if (auto r = weak.lock()) r->scale->y = v;
        });
        start->put();
        end->put();
    }
}

void WallEffect::update(double elapsed) {
    if (--killTimer == 0) {
        kill();
        return;
    }
    feather::FeTypedGroup<feather::FeSprite>::update(elapsed);
}

} // namespace game
