/*
 * Ages a launched particle and moves its properties along their ranges. update advances the age
 * first, then either kills the particle or gives stepRanges two fractions: _delta, the share of
 * the lifespan this frame covers, and percent, the share already lived. Most properties add their
 * part of the range to their current value, so a launch must first set them to the start value;
 * colour alone is worked out afresh from percent. The point ranges hold pooled points, taken in
 * the constructor and put back by destroy or the destructor.
 */
#include "engine/effects/particles/FeParticle.h"

#include <algorithm>
#include <cmath>

namespace feather {

namespace {

// Emptying the range after its points go back makes a second call do nothing, so the destructor
// can follow destroy without putting a point back twice.
void putBack(std::optional<FeRange<FePoint*>>& range) {
    if (!range) return;
    if (range->start) range->start->put();
    if (range->end) range->end->put();
    range.reset();
}

// One channel of the colour at `percent` of the way, truncated toward zero and kept in 0 .. 255.
uint32_t channelAt(uint32_t start, uint32_t end, int shift, double percent) {
    // From 0 to 255 at 0.5 the value is 127.5, which truncates to 127.
    const double from = (start >> shift) & 0xFFu;
    const double to = (end >> shift) & 0xFFu;
    const double value = std::trunc(from + (to - from) * percent);
    // NaN (a percent that means nothing) lands on 0 like any value below the range.
    return static_cast<uint32_t>(value >= 0 ? std::min(value, 255.0) : 0.0);
}

} // namespace

FeParticle::FeParticle() : FeSprite(0, 0) {
    velocityRange.emplace(FePoint::get(0, 0), FePoint::get(0, 0));
    angularVelocityRange.emplace(0.0, 0.0);
    scaleRange.emplace(FePoint::get(1, 1), FePoint::get(1, 1));
    alphaRange.emplace(1.0, 1.0);
    colorRange.emplace(FeColor(0xFFFFFFFFu), FeColor(0xFFFFFFFFu));
    dragRange.emplace(FePoint::get(0, 0), FePoint::get(0, 0));
    accelerationRange.emplace(FePoint::get(0, 0), FePoint::get(0, 0));
    elasticityRange.emplace(0.0, 0.0);
    set_exists(false);
}

// A particle dropped without destroy still hands its points back.
FeParticle::~FeParticle() {
    releasePoints();
}

void FeParticle::releasePoints() {
    putBack(velocityRange);
    putBack(scaleRange);
    putBack(dragRange);
    putBack(accelerationRange);
}

void FeParticle::destroy() {
    releasePoints();
    angularVelocityRange.reset();
    alphaRange.reset();
    colorRange.reset();
    elasticityRange.reset();
    FeSprite::destroy();
}

void FeParticle::reset(double X, double Y) {
    FeSprite::reset(X, Y);
    age = 0;
    set_visible(true);
}

void FeParticle::update(double elapsed) {
    // With a lifespan of 0 the age stays at 0 after reset, and neither branch below runs.
    if (lifespan > age) age += elapsed;
    if (age >= lifespan && lifespan != 0) {
        kill();
    } else if (lifespan != 0) {
        // With a lifespan of 2, a frame of 0.5 seconds gives a _delta of 0.25, so a velocity range
        // from 100 to 20 takes 20 off the velocity.
        _delta = elapsed / lifespan;
        percent = age / lifespan;
        stepRanges();
    }
    FeSprite::update(elapsed);
}

void FeParticle::stepRanges() {
    if (velocityRange && velocityRange->active) {
        velocity->set_x(velocity->x + (velocityRange->end->x - velocityRange->start->x) * _delta);
        velocity->set_y(velocity->y + (velocityRange->end->y - velocityRange->start->y) * _delta);
    }
    if (angularVelocityRange && angularVelocityRange->active)
        angularVelocity += (angularVelocityRange->end - angularVelocityRange->start) * _delta;
    if (scaleRange && scaleRange->active) {
        scale->set_x(scale->x + (scaleRange->end->x - scaleRange->start->x) * _delta);
        scale->set_y(scale->y + (scaleRange->end->y - scaleRange->start->y) * _delta);
        if (autoUpdateHitbox) updateHitbox();
    }
    if (alphaRange && alphaRange->active) set_alpha(alpha + (alphaRange->end - alphaRange->start) * _delta);
    // Each channel is blended from the fixed ends by percent; adding truncated steps frame by
    // frame would lose the fractions.
    if (colorRange && colorRange->active) {
        const uint32_t from = colorRange->start, to = colorRange->end;
        set_color(channelAt(from, to, 24, percent) << 24 | channelAt(from, to, 16, percent) << 16 |
                  channelAt(from, to, 8, percent) << 8 | channelAt(from, to, 0, percent));
    }
    if (dragRange && dragRange->active) {
        drag->set_x(drag->x + (dragRange->end->x - dragRange->start->x) * _delta);
        drag->set_y(drag->y + (dragRange->end->y - dragRange->start->y) * _delta);
    }
    if (accelerationRange && accelerationRange->active) {
        acceleration->set_x(acceleration->x +
                            (accelerationRange->end->x - accelerationRange->start->x) * _delta);
        acceleration->set_y(acceleration->y +
                            (accelerationRange->end->y - accelerationRange->start->y) * _delta);
    }
    if (elasticityRange && elasticityRange->active)
        elasticity += (elasticityRange->end - elasticityRange->start) * _delta;
}

} // namespace feather
