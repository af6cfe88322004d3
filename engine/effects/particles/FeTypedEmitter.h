#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <type_traits>

#include "engine/core/base/FeBasicClass.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/FeTypedGroup.h"
#include "engine/effects/particles/FeEmitterMode.h"
#include "engine/effects/particles/FeParticle.h"
#include "engine/effects/particles/IFeParticle.h"
#include "engine/graphics/FeGraphicSource.h"
#include "engine/graphics/animation/FeAnimation.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/math/FeBounds.h"
#include "engine/math/FeColor.h"
#include "engine/math/FeMath.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/math/FePointRangeBounds.h"
#include "engine/math/FeRandom.h"
#include "engine/math/FeRangeBounds.h"
#include "engine/objects/FeObject.h"
#include "engine/objects/FeSprite.h"
#include "platform/drawing/BlendMode.h"

namespace feather {

// A group of particles launched from a rectangular area, all at once (explode) or one every
// `frequency` seconds, optionally up to a number; after the last launch it waits for the longest
// lifespan and then kills itself with its particles. Every value a particle starts with, and most it
// ends with, is drawn from the emitter's bounds through FeG::random, in a fixed order.
//
// T is the particles' class: a sprite that answers IFeParticle and has the particle's fields (see
// FeParticle). `particleClass` may name a class derived from T.
template <class T = FeParticle> class FeTypedEmitter : public FeTypedGroup<T> {
    static_assert(std::is_base_of_v<FeSprite, T> && std::is_base_of_v<IFeParticle, T>,
                  "an emitter's particles are sprites that answer IFeParticle");

public:
    using Group = FeTypedGroup<T>;

    // `size` limits the group (0: no limit); loadParticles replaces the limit.
    explicit FeTypedEmitter(double X = 0, double Y = 0, int32_t size = 0) : Group(size), x(X), y(Y) {
        this->set_exists(false);
    }

    FeBasicClass particleClass = FeBasicClass::of<T>();
    bool emitting = false;
    // Seconds between two launches of a continuous emission; 0 or less launches one per update.
    double frequency = 0.1;
    std::optional<platform::BlendMode> blend;
    // The launch area. Moving it moves no particle already flying.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    FeEmitterMode launchMode = FeEmitterMode::CIRCLE;
    bool keepScaleRatio = false;
    // The bounds are empty after destroy.
    std::unique_ptr<FePointRangeBounds> velocity =
        std::make_unique<FePointRangeBounds>(-100, -100, 100, 100, -100, -100, 100, 100);
    std::optional<FeRangeBounds<double>> speed{std::in_place, 0, 100, 0, 100};
    std::optional<FeRangeBounds<double>> angularAcceleration{std::in_place, 0, 0, 0, 0};
    std::optional<FeRangeBounds<double>> angularDrag{std::in_place, 0, 0, 0, 0};
    std::optional<FeRangeBounds<double>> angularVelocity{std::in_place, 0, 0, 0, 0};
    std::optional<FeRangeBounds<double>> angle{std::in_place, 0, 0, 0, 0};
    bool ignoreAngularVelocity = false;
    std::optional<FeBounds<double>> launchAngle{std::in_place, -180, 180};
    std::optional<FeBounds<double>> lifespan{std::in_place, 3, 3};
    std::unique_ptr<FePointRangeBounds> scale = std::make_unique<FePointRangeBounds>(1, 1, 1, 1, 1, 1, 1, 1);
    std::optional<FeRangeBounds<double>> alpha{std::in_place, 1, 1, 1, 1};
    std::optional<FeRangeBounds<FeColor>> color{std::in_place, FeColor(0xFFFFFFFFu), FeColor(0xFFFFFFFFu),
                                                FeColor(0xFFFFFFFFu), FeColor(0xFFFFFFFFu)};
    std::unique_ptr<FePointRangeBounds> drag = std::make_unique<FePointRangeBounds>(0, 0, 0, 0, 0, 0, 0, 0);
    std::unique_ptr<FePointRangeBounds> acceleration =
        std::make_unique<FePointRangeBounds>(0, 0, 0, 0, 0, 0, 0, 0);
    std::optional<FeRangeBounds<double>> elasticity{std::in_place, 0, 0, 0, 0};
    bool immovable = false;
    bool autoUpdateHitbox = false;
    int32_t allowCollisions = FeObject::NONE;
    // Particles to launch in this run; 0: no limit for a continuous emission, the whole group for an
    // explosion.
    int32_t _quantity = 0;
    bool _explode = true;
    double _timer = 0;
    int32_t _counter = 0;
    FeOwned<FePoint> _point{FePoint::get(0, 0)};
    bool _waitForKill = false;

    void destroy() override {
        velocity.reset();
        scale.reset();
        drag.reset();
        acceleration.reset();
        _point.reset();
        blend.reset();
        speed.reset();
        angularAcceleration.reset();
        angularDrag.reset();
        angularVelocity.reset();
        angle.reset();
        launchAngle.reset();
        lifespan.reset();
        alpha.reset();
        color.reset();
        elasticity.reset();
        Group::destroy();
    }

    void kill() override {
        emitting = false;
        _waitForKill = false;
        Group::kill();
    }

    void update(double elapsed) override {
        if (emitting) {
            if (_explode)
                explode();
            else
                emitContinuously(elapsed);
        } else if (_waitForKill) {
            _timer += elapsed;
            if (lifespan && lifespan->max > 0 && _timer > lifespan->max) {
                kill();
                return;
            }
        }
        Group::update(elapsed);
    }

    // Limits the group to `quantity` and fills it with particles showing the picture (a frame drawn at
    // random per particle when `multiple`).
    virtual FeTypedEmitter* loadParticles(const FeGraphicSource& graphics, int32_t quantity = 50,
                                          int32_t rotations = 16, bool multiple = false,
                                          bool autoBuffer = false) {
        this->set_maxSize(quantity);
        int32_t totalFrames = 1;
        if (multiple) {
            auto sprite = std::make_shared<FeSprite>();
            sprite->loadGraphic(graphics, true);
            totalFrames = sprite->numFrames;
            sprite->destroy();
        }
        for (int32_t i = 0; i < quantity; ++i)
            this->add(loadParticle(graphics, quantity, rotations, multiple, autoBuffer, totalFrames));
        return this;
    }

    // A new particle of particleClass showing the picture, not added; null when the class makes none.
    virtual std::shared_ptr<T> loadParticle(const FeGraphicSource& graphics, int32_t quantity,
                                            int32_t rotations, bool multiple, bool autoBuffer,
                                            int32_t totalFrames) {
        auto particle = std::dynamic_pointer_cast<T>(particleClass.create());
        if (particle == nullptr) return nullptr;
        const int32_t frame = multiple ? FeG::random->_int(0, totalFrames - 1) : -1;
        if (FeG::renderBlit && rotations > 0)
            particle->loadRotatedGraphic(graphics, rotations, frame, false, autoBuffer);
        else
            particle->loadGraphic(graphics, multiple);
        if (multiple && particle->animation) particle->animation->set_frameIndex(frame);
        return particle;
    }

    // `quantity` particles, each a solid width x height picture in the colour.
    virtual FeTypedEmitter* makeParticles(int32_t Width = 2, int32_t Height = 2, FeColor Color = 0xFFFFFFFFu,
                                          int32_t quantity = 50) {
        for (int32_t i = 0; i < quantity; ++i) {
            auto particle = std::dynamic_pointer_cast<T>(particleClass.create());
            if (particle == nullptr) return this;
            particle->makeGraphic(Width, Height, Color);
            this->add(particle);
        }
        return this;
    }

    // Launches the whole run at once: `_quantity` particles, or the whole group when that is 0 or
    // more than the group holds (an empty group launches none and finishes at once).
    virtual void explode() {
        int32_t count = _quantity;
        if (count <= 0 || count > this->length) count = this->length;
        for (int32_t i = 0; i < count; ++i)
            emitParticle();
        onFinished();
    }

    virtual void emitContinuously(double elapsed) {
        if (frequency <= 0) {
            emitParticleContinuously();
            return;
        }
        _timer += elapsed;
        // Strictly greater: a timer that only reaches the frequency waits for the next update.
        while (_timer > frequency) {
            _timer -= frequency;
            emitParticleContinuously();
        }
    }

    virtual void emitParticleContinuously() {
        emitParticle();
        _counter++;
        if (_quantity > 0 && _counter >= _quantity) onFinished();
    }

    virtual void onFinished() {
        emitting = false;
        _waitForKill = true;
        _quantity = 0;
    }

    // Begins a run. The quantity adds to what an unfinished run left in `_quantity`.
    virtual FeTypedEmitter* start(bool Explode = true, double Frequency = 0.1, int32_t Quantity = 0) {
        this->set_exists(true);
        this->set_visible(true);
        frequency = Frequency;
        _explode = Explode;
        emitting = true;
        _quantity = static_cast<int32_t>(static_cast<uint32_t>(_quantity) + static_cast<uint32_t>(Quantity));
        _timer = 0;
        _counter = 0;
        _waitForKill = false;
        return this;
    }

    // Launches one particle, recycled through the group.
    virtual void emitParticle() {
        // Destroyed: inert.
        if (velocity == nullptr) return;
        std::shared_ptr<T> particle = this->recycle(particleClass, nullptr, false, true);
        // No particle to be had: a class that makes none, or an empty slot of a full group.
        if (particle == nullptr) return;
        T& p = *particle;
        // A particle destroyed while still a member has nothing left to launch.
        if (!p.velocityRange || p.velocity == nullptr) {
            p.set_exists(false);
            return;
        }
        FeRandom& random = *FeG::random;
        auto pick = [&random](double a, double b) { return random._float(a, b); };

        p.reset(0, 0);
        p.set_blend(blend);
        p.set_immovable(immovable);
        p.set_solid(get_solid());
        p.set_allowCollisions(allowCollisions);
        p.autoUpdateHitbox = autoUpdateHitbox;

        if (!velocity->active) {
            p.velocityRange->active = false;
        } else {
            FePoint& start = *p.velocityRange->start;
            FePoint& end = *p.velocityRange->end;
            if (launchMode == FeEmitterMode::CIRCLE) {
                const double a = launchAngle->active ? pick(launchAngle->min, launchAngle->max) : 0;
                const double s = pick(speed->start.min, speed->start.max);
                const double theta = a * std::numbers::pi / 180;
                _point->set(std::cos(theta) * s, std::sin(theta) * s);
                p.velocity->set_x(_point->x);
                p.velocity->set_y(_point->y);
                start.set(_point->x, _point->y);
                const double s2 = pick(speed->end.min, speed->end.max);
                _point->set(std::cos(theta) * s2, std::sin(theta) * s2);
                end.set(_point->x, _point->y);
            } else {
                drawPoints(*velocity, start, end);
                p.velocity->set_x(start.x);
                p.velocity->set_y(start.y);
            }
            p.velocityRange->active = !start.equals(&end);
        }

        if (!ignoreAngularVelocity) {
            if (angularAcceleration->active)
                p.angularAcceleration = pick(angularAcceleration->start.min, angularAcceleration->start.max);
            if (angularVelocity->active) {
                const double s = pick(angularVelocity->start.min, angularVelocity->start.max);
                const double e = pick(angularVelocity->end.min, angularVelocity->end.max);
                p.angularVelocityRange->start = s;
                p.angularVelocityRange->end = e;
                p.angularVelocity = s;
                p.angularVelocityRange->active = s != e;
            } else {
                p.angularVelocityRange->active = false;
            }
            if (angularDrag->active) p.angularDrag = pick(angularDrag->start.min, angularDrag->start.max);
        } else {
            if (angularVelocity->active) {
                const double e = pick(angle->end.min, angle->end.max);
                const double s = pick(angle->start.min, angle->start.max);
                const double l = pick(lifespan->min, lifespan->max);
                // An endless particle (lifespan 0) has no time to turn through: it does not turn.
                p.angularVelocity = l != 0 ? (e - s) / l : 0;
            }
            p.angularVelocityRange->active = false;
        }

        if (angle->active) p.set_angle(pick(angle->start.min, angle->start.max));
        if (lifespan->active) p.lifespan = pick(lifespan->min, lifespan->max);

        if (scale->active) {
            FePoint& start = *p.scaleRange->start;
            FePoint& end = *p.scaleRange->end;
            start.set_x(pick(scale->start.min->x, scale->start.max->x));
            start.set_y(keepScaleRatio ? start.x : pick(scale->start.min->y, scale->start.max->y));
            end.set_x(pick(scale->end.min->x, scale->end.max->x));
            end.set_y(keepScaleRatio ? end.x : pick(scale->end.min->y, scale->end.max->y));
            p.scaleRange->active = !start.equals(&end);
            p.scale->set_x(start.x);
            p.scale->set_y(start.y);
            if (p.autoUpdateHitbox) p.updateHitbox();
        } else {
            p.scaleRange->active = false;
        }

        if (alpha->active) {
            const double s = pick(alpha->start.min, alpha->start.max);
            const double e = pick(alpha->end.min, alpha->end.max);
            p.alphaRange->start = s;
            p.alphaRange->end = e;
            p.alphaRange->active = s != e;
            p.set_alpha(s);
        } else {
            p.alphaRange->active = false;
        }

        if (color->active) {
            const FeColor s = random.color(color->start.min, color->start.max);
            const FeColor e = random.color(color->end.min, color->end.max);
            p.colorRange->start = s;
            p.colorRange->end = e;
            p.colorRange->active = static_cast<uint32_t>(s) != static_cast<uint32_t>(e);
            p.set_color(s);
        } else {
            p.colorRange->active = false;
        }

        if (drag->active) {
            drawPoints(*drag, *p.dragRange->start, *p.dragRange->end);
            p.dragRange->active = !p.dragRange->start->equals(p.dragRange->end);
            p.drag->set_x(p.dragRange->start->x);
            p.drag->set_y(p.dragRange->start->y);
        } else {
            p.dragRange->active = false;
        }

        if (acceleration->active) {
            drawPoints(*acceleration, *p.accelerationRange->start, *p.accelerationRange->end);
            p.accelerationRange->active = !p.accelerationRange->start->equals(p.accelerationRange->end);
            p.acceleration->set_x(p.accelerationRange->start->x);
            p.acceleration->set_y(p.accelerationRange->start->y);
        } else {
            p.accelerationRange->active = false;
        }

        if (elasticity->active) {
            const double s = pick(elasticity->start.min, elasticity->start.max);
            const double e = pick(elasticity->end.min, elasticity->end.max);
            p.elasticityRange->start = s;
            p.elasticityRange->end = e;
            p.elasticityRange->active = s != e;
            p.elasticity = s;
        } else {
            p.elasticityRange->active = false;
        }

        p.set_x(pick(x, x + width) - p.get_width() * 0.5);
        p.set_y(pick(y, y + height) - p.get_height() * 0.5);

        if (p.animation != nullptr)
            if (auto current = p.animation->get_curAnim()) current->restart();

        p.onEmit();
    }

    // Centres the launch area on the object's midpoint, the area's size halved in whole pixels.
    virtual void focusOn(FeObject* object) {
        if (object == nullptr || _point == nullptr) return;
        object->getMidpoint(_point);
        x = _point->x - (FeMath::toInt(width) >> 1);
        y = _point->y - (FeMath::toInt(height) >> 1);
    }

    virtual void setPosition(double X = 0, double Y = 0) {
        x = X;
        y = Y;
    }

    virtual void setSize(double Width, double Height) {
        width = Width;
        height = Height;
    }

    virtual bool get_solid() { return (allowCollisions & FeObject::ANY) != 0; }
    virtual bool set_solid(bool Solid) {
        allowCollisions = Solid ? FeObject::ANY : FeObject::NONE;
        return Solid;
    }

private:
    // Start x, start y, end x, end y, each drawn between its bounds, in this order.
    void drawPoints(const FePointRangeBounds& bounds, FePoint& start, FePoint& end) {
        FeRandom& random = *FeG::random;
        start.set_x(random._float(bounds.start.min->x, bounds.start.max->x));
        start.set_y(random._float(bounds.start.min->y, bounds.start.max->y));
        end.set_x(random._float(bounds.end.min->x, bounds.end.max->x));
        end.set_y(random._float(bounds.end.min->y, bounds.end.max->y));
    }
};

} // namespace feather
