#pragma once
#include <optional>
#include <string>

#include "engine/effects/particles/IFeParticle.h"
#include "engine/math/FeColor.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRange.h"
#include "engine/objects/FeSprite.h"

namespace feather {

// A sprite with a limited life: from its launch it ages, moves its velocity, angular velocity,
// scale, alpha, colour, drag, acceleration and elasticity from a start towards an end value, and
// kills itself when its age reaches its lifespan. Only an emitter launches particles; a particle just
// built does not exist until then.
class FeParticle : public FeSprite, public IFeParticle {
public:
    FeParticle();
    ~FeParticle() override;

    // Seconds from launch to death; 0 never dies of age, and its ranges keep their start values.
    double lifespan = 0;
    double age = 0;
    double percent = 0;
    bool autoUpdateHitbox = false;
    // Each range is stepped while active. The point ranges own their two pooled points, written into
    // at every launch and never replaced. All eight are empty after destroy.
    std::optional<FeRange<FePoint*>> velocityRange;
    std::optional<FeRange<double>> angularVelocityRange;
    std::optional<FeRange<FePoint*>> scaleRange;
    std::optional<FeRange<double>> alphaRange;
    std::optional<FeRange<FeColor>> colorRange;
    std::optional<FeRange<FePoint*>> dragRange;
    std::optional<FeRange<FePoint*>> accelerationRange;
    std::optional<FeRange<double>> elasticityRange;
    double _delta = 0;

    void destroy() override;
    void update(double elapsed) override;
    void reset(double X, double Y) override;
    void onEmit() override {}

    // The sprite's own operations answer the particle interface.
    bool set_active(bool Value) override { return FeSprite::set_active(Value); }
    bool set_visible(bool Value) override { return FeSprite::set_visible(Value); }
    bool set_alive(bool Value) override { return FeSprite::set_alive(Value); }
    bool set_exists(bool Value) override { return FeSprite::set_exists(Value); }
    void draw() override { FeSprite::draw(); }
    void kill() override { FeSprite::kill(); }
    void revive() override { FeSprite::revive(); }
    std::string toString() override { return FeSprite::toString(); }
    double set_x(double Value) override { return FeSprite::set_x(Value); }
    double set_y(double Value) override { return FeSprite::set_y(Value); }
    double set_alpha(double Value) override { return FeSprite::set_alpha(Value); }
    double set_angle(double Value) override { return FeSprite::set_angle(Value); }
    int32_t set_facing(int32_t Value) override { return FeSprite::set_facing(Value); }
    bool set_moves(bool Value) override { return FeSprite::set_moves(Value); }
    bool set_immovable(bool Value) override { return FeSprite::set_immovable(Value); }
    void setPosition(double X = 0, double Y = 0) override { FeSprite::setPosition(X, Y); }

private:
    void stepRanges();
    void releasePoints();
};

} // namespace feather
