/*
 * Draws fading copies of a moving sprite behind it. Creating or lengthening the trail adds hidden
 * sprites to the group, each with its own opacity. At a set interval, update puts the target's
 * current state at the front of several record lists, newest first, and then applies record i to
 * copy i, so the lists and the group's sprites are matched by index alone. The target is held
 * weakly: once it has gone or been destroyed, recording stops and the copies stay where they were
 * last placed.
 */
#include "engine/effects/FeTrail.h"

#include <variant>

#include "engine/graphics/animation/FeAnimation.h"
#include "engine/graphics/animation/FeAnimationController.h"

namespace feather {

namespace {

// The target while it can still be read: alive and not destroyed (a destroyed sprite has no points).
std::shared_ptr<FeSprite> readable(const std::weak_ptr<FeSprite>& Target) {
    std::shared_ptr<FeSprite> sprite = Target.lock();
    if (sprite == nullptr || sprite->offset == nullptr || sprite->scale == nullptr) return nullptr;
    return sprite;
}

// Puts the newest value at the front, reusing the oldest point once the records are full.
void recordPoint(std::vector<FeOwned<FePoint>>& Records, int32_t Length, double X, double Y) {
    FePoint* point = nullptr;
    if (static_cast<int32_t>(Records.size()) >= Length && !Records.empty()) {
        // The point is released from its slot before the slot is popped, so that it can be
        // rewritten. With a length of 3 and records A, B, C, adding D rewrites C's point and
        // leaves D, A, B.
        point = Records.back().release();
        Records.pop_back();
    }
    if (point == nullptr) point = FePoint::get();
    point->set(X, Y);
    Records.insert(Records.begin(), FeOwned<FePoint>(point));
}

} // namespace

FeTrail::FeTrail(const std::shared_ptr<FeSprite>& Target, const FeGraphicSource& Graphic, int32_t Length,
                 int32_t Delay, double Alpha, double Difference)
    : FeTypedSpriteGroup<FeSprite>() {
    FePoint* origin = Target != nullptr ? Target->origin.get() : nullptr;
    _spriteOrigin = FePoint::get(origin != nullptr ? origin->x : 0, origin != nullptr ? origin->y : 0);
    target = Target;
    delay = Delay;
    _graphic = Graphic;
    _transp = Alpha;
    _difference = Difference;
    // Must follow the assignments above, because building the copies reads the target, the
    // graphic, the opacity and the step.
    increaseLength(Length);
    set_solid(false);
}

FeTrail::~FeTrail() {
    FeTrail::destroy();
}

void FeTrail::destroy() {
    _recentPositions.clear();
    _recentScales.clear();
    _recentAngles.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
    _spriteOrigin = nullptr;
    target.reset();
    _graphic = {};
    FeTypedSpriteGroup<FeSprite>::destroy();
}

// Adds copies after the existing ones and carries the fade on from where the last call left it. An
// amount of zero or less, or a missing group, changes nothing.
void FeTrail::increaseLength(int32_t Amount) {
    if (Amount <= 0 || group == nullptr) return;
    _trailLength += Amount;
    for (int32_t i = 0; i < Amount; ++i) {
        auto copy = std::make_shared<FeSprite>(0, 0);
        // With no graphic of its own the trail takes the target's; if the target can't be read,
        // the copy is added without one.
        if (std::holds_alternative<std::monostate>(_graphic)) {
            if (std::shared_ptr<FeSprite> source = readable(target)) copy->loadGraphicFromSprite(*source);
        } else {
            copy->loadGraphic(_graphic);
        }
        copy->set_exists(false);
        add(copy);
        // With an opacity of 0.5 and a step of 0.25, three copies get 0.5, 0.25 and 0, and the
        // third is killed.
        copy->set_alpha(_transp);
        _transp -= _difference;
        copy->set_solid(get_solid());
        if (copy->alpha <= 0) copy->kill();
    }
}

void FeTrail::update(double elapsed) {
    ++_counter;
    // With a delay of 3, a record is made on every third update. While the target can't be read
    // the counter keeps growing, so recording resumes on the first update that finds it readable.
    std::shared_ptr<FeSprite> source = _counter >= delay && _trailLength >= 1 ? readable(target) : nullptr;
    if (source != nullptr) {
        _counter = 0;
        // The offset is taken off here: a target at x 100 with an offset of 8 is recorded at 92.
        recordPoint(_recentPositions, _trailLength, source->x - source->offset->x,
                    source->y - source->offset->y);
        if (rotationsEnabled) cacheValue(_recentAngles, source->angle);
        if (scalesEnabled) recordPoint(_recentScales, _trailLength, source->scale->x, source->scale->y);
        // Frames, flips and animations are followed only while the trail has no graphic of its
        // own, since frame numbers of the target need not fit another picture.
        bool copyFrames = framesEnabled && std::holds_alternative<std::monostate>(_graphic);
        if (copyFrames) {
            FeAnimationController* controller = source->animation.get();
            cacheValue(_recentFrames, controller != nullptr ? controller->frameIndex : 0);
            cacheValue(_recentFlipX, source->flipX);
            cacheValue(_recentFlipY, source->flipY);
            cacheValue(_recentAnimations, controller != nullptr ? controller->get_curAnim() : nullptr);
        }
        // Bounded by the records, so after a start or reset one more copy appears with each record
        // until all are in use.
        for (std::size_t i = 0; i < _recentPositions.size(); ++i) {
            if (_sprites == nullptr || i >= _sprites->size()) break;
            std::shared_ptr<FeSprite> copy = (*_sprites)[i];
            if (copy == nullptr) continue;
            if (xEnabled) copy->set_x(_recentPositions[i]->x);
            if (yEnabled) copy->set_y(_recentPositions[i]->y);
            if (rotationsEnabled) {
                copy->set_angle(i < _recentAngles.size() ? _recentAngles[i] : 0);
                // The pivot is the target's origin as it was at construction; later changes to
                // that origin are not followed.
                if (copy->origin != nullptr) copy->origin->set(_spriteOrigin->x, _spriteOrigin->y);
            }
            // A copy beyond the scale records (scales switched off and on again) keeps its scale.
            if (scalesEnabled && i < _recentScales.size() && copy->scale != nullptr)
                copy->scale->set(_recentScales[i]->x, _recentScales[i]->y);
            if (copyFrames && copy->animation != nullptr) {
                FeAnimationController& controller = *copy->animation;
                controller.set_frameIndex(i < _recentFrames.size() ? _recentFrames[i] : 0);
                copy->set_flipX(i < _recentFlipX.size() ? static_cast<bool>(_recentFlipX[i]) : false);
                copy->set_flipY(i < _recentFlipY.size() ? static_cast<bool>(_recentFlipY[i]) : false);
                std::shared_ptr<FeAnimation> anim =
                    i < _recentAnimations.size() ? _recentAnimations[i] : nullptr;
                if (anim != controller.get_curAnim()) controller.set_curAnim(anim);
            }
            copy->set_exists(true);
        }
    }
    FeTypedSpriteGroup<FeSprite>::update(elapsed);
}

void FeTrail::revive() {
    // Reviving the group brings every copy back; those that no record has placed yet stay hidden.
    FeTypedSpriteGroup<FeSprite>::revive();
    // With 4 records and 10 copies, copies 4 to 9 are hidden again.
    for (std::size_t i = _recentPositions.size(); _sprites != nullptr && i < _sprites->size(); ++i) {
        std::shared_ptr<FeSprite> copy = (*_sprites)[i];
        if (copy != nullptr) copy->set_exists(false);
    }
}

// Hides the copies without removing them; they reappear as new records are made.
void FeTrail::resetTrail() {
    // The recorded points go back to their pool rather than being dropped.
    _recentPositions.clear();
    _recentAngles.clear();
    _recentScales.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
    for (std::size_t i = 0; _sprites != nullptr && i < _sprites->size(); ++i) {
        std::shared_ptr<FeSprite> copy = (*_sprites)[i];
        if (copy != nullptr) copy->set_exists(false);
    }
}

void FeTrail::changeGraphic(const FeGraphicSource& Graphic) {
    // Stored as well as loaded, so copies added later use it too.
    _graphic = Graphic;
    for (int32_t i = 0; _sprites != nullptr && i < _trailLength; ++i) {
        if (static_cast<std::size_t>(i) >= _sprites->size()) break;
        std::shared_ptr<FeSprite> copy = (*_sprites)[static_cast<std::size_t>(i)];
        if (copy != nullptr) copy->loadGraphic(_graphic);
    }
}

// Only sets flags, which take effect at the next record. A copy keeps its last value for whatever
// is switched off.
void FeTrail::changeValuesEnabled(bool Angle, bool X, bool Y, bool Scale) {
    rotationsEnabled = Angle;
    xEnabled = X;
    yEnabled = Y;
    scalesEnabled = Scale;
}

} // namespace feather
