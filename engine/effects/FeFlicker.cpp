#include "engine/effects/FeFlicker.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeSpriteUtil.h"
#include "engine/objects/FeObject.h"
#include "engine/tweens/FeTimer.h"

namespace feather {

namespace {

// Used when neither the caller nor the frame gives an interval: a timer of no length cannot count time.
constexpr double FALLBACK_INTERVAL = 0.04;

// The count of whole intervals in the duration, truncated toward zero, kept within a 32-bit count.
int32_t loopCount(double duration, double interval) {
    double loops = std::trunc(duration / interval);
    if (std::isnan(loops)) return 0;
    if (loops >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (loops <= static_cast<double>(std::numeric_limits<int32_t>::min()) + 1)
        return std::numeric_limits<int32_t>::min() + 1;
    return static_cast<int32_t>(loops);
}

std::shared_ptr<FeObject> owned(FeObject* Object) {
    if (Object == nullptr) return nullptr;
    return std::static_pointer_cast<FeObject>(Object->weak_from_this().lock());
}

} // namespace

FePool<FeFlicker>& FeFlicker::_pool() {
    return FePool<FeFlicker>::instance();
}

FeFlicker::BoundObjects& FeFlicker::_boundObjects() {
    // Never destroyed, like the pool, so that static destructors may still stop a blink.
    static BoundObjects* bound = new BoundObjects();
    return *bound;
}

FeFlicker* FeFlicker::flicker(const std::shared_ptr<FeObject>& Object, double Duration, double Interval,
                              bool EndVisibility, bool ForceRestart, Callback CompletionCallback,
                              Callback ProgressCallback) {
    if (Object == nullptr) return nullptr;
    BoundObjects& bound = _boundObjects();
    // Blinks whose objects have gone can never be asked about or stopped again: give them back now.
    for (auto it = bound.begin(); it != bound.end();) {
        if (!it->first.expired()) {
            ++it;
            continue;
        }
        FeFlicker* stale = it->second;
        auto next = std::next(it);
        stale->unbind(it);
        it = next;
        if (stale->timer != nullptr) stale->timer->cancel();
        _pool().put(stale);
    }
    if (auto found = bound.find(std::weak_ptr<FeObject>(Object)); found != bound.end()) {
        if (!ForceRestart) return found->second;
        stopFlickering(Object);
    }
    if (Interval <= 0) Interval = FeG::elapsed;
    if (Interval <= 0) Interval = FALLBACK_INTERVAL;
    FeFlicker* flicker = _pool().get();
    flicker->start(Object, Duration, Interval, EndVisibility, std::move(CompletionCallback),
                   std::move(ProgressCallback));
    flicker->bind(Object);
    return flicker;
}

FeFlicker* FeFlicker::flicker(FeObject* Object, double Duration, double Interval, bool EndVisibility,
                              bool ForceRestart, Callback CompletionCallback, Callback ProgressCallback) {
    return flicker(owned(Object), Duration, Interval, EndVisibility, ForceRestart,
                   std::move(CompletionCallback), std::move(ProgressCallback));
}

bool FeFlicker::isFlickering(const std::shared_ptr<FeObject>& Object) {
    if (Object == nullptr) return false;
    return _boundObjects().contains(std::weak_ptr<FeObject>(Object));
}

bool FeFlicker::isFlickering(FeObject* Object) {
    return isFlickering(owned(Object));
}

void FeFlicker::stopFlickering(const std::shared_ptr<FeObject>& Object) {
    if (Object == nullptr) return;
    BoundObjects& bound = _boundObjects();
    auto found = bound.find(std::weak_ptr<FeObject>(Object));
    if (found != bound.end()) found->second->stop();
}

void FeFlicker::stopFlickering(FeObject* Object) {
    stopFlickering(owned(Object));
}

void FeFlicker::_debugPoison(bool poison) {
    feDebugPoisonFields(completionCallback, interval, poison);
}

void FeFlicker::destroy() {
    object.reset();
    timer = nullptr;
    completionCallback = nullptr;
    progressCallback = nullptr;
}

void FeFlicker::start(const std::shared_ptr<FeObject>& Object, double Duration, double Interval,
                      bool EndVisibility, Callback CompletionCallback, Callback ProgressCallback) {
    object = Object;
    duration = Duration;
    interval = Interval;
    completionCallback = std::move(CompletionCallback);
    progressCallback = std::move(ProgressCallback);
    endVisibility = EndVisibility;
    // A timer made for a manager that has since been replaced (a new game) would never be advanced.
    if (_ownTimer == nullptr || _ownTimer->manager.lock() != FeTimer::globalManager)
        _ownTimer = std::make_shared<FeTimer>();
    timer = _ownTimer;
    _loopsSeen = 0;
    ++_run;
    // The record outlives its timer's runs (records are never freed), and a tick checks that it comes
    // from the record's current timer and counts a loop not yet seen, so a stale tick cannot drive a
    // reused record.
    timer->start(
        interval, [this](const std::shared_ptr<FeTimer>& Timer) { flickerProgress(Timer); },
        loopCount(duration, interval));
}

void FeFlicker::stop() {
    if (timer != nullptr) timer->cancel();
    if (std::shared_ptr<FeObject> target = object.lock()) target->set_visible(true);
    release();
}

void FeFlicker::release() {
    BoundObjects& bound = _boundObjects();
    if (auto found = bound.find(object); found != bound.end() && found->second == this) unbind(found);
    _pool().put(this);
}

void FeFlicker::bind(const std::shared_ptr<FeObject>& Object) {
    BoundObjects& bound = _boundObjects();
    if (_boundNode.empty()) {
        bound[std::weak_ptr<FeObject>(Object)] = this;
        return;
    }
    _boundNode.key() = Object;
    _boundNode.mapped() = this;
    bound.insert(std::move(_boundNode));
}

void FeFlicker::unbind(BoundObjects::iterator found) {
    FeFlicker* owner = found->second;
    owner->_boundNode = _boundObjects().extract(found);
    // The kept entry must not hold on to the object's bookkeeping.
    owner->_boundNode.key().reset();
}

void FeFlicker::flickerProgress(const std::shared_ptr<FeTimer>& Timer) {
    if (Timer == nullptr || Timer != timer || Timer->_loopsCounter == _loopsSeen) return;
    _loopsSeen = Timer->_loopsCounter;
    std::shared_ptr<FeObject> target = object.lock();
    if (target == nullptr || target->isDestroyed()) {
        // The object has gone or was destroyed: nothing is left to blink, and the record goes back.
        Timer->cancel();
        release();
        return;
    }
    target->set_visible(!target->visible);
    const std::uint32_t run = _run;
    if (progressCallback) {
        Callback callback = progressCallback;
        callback(this);
        // The callback stopped or restarted this blink: what follows belongs to the old one.
        if (timer != Timer || _run != run) return;
    }
    if (Timer->loops > 0 && Timer->loops == Timer->_loopsCounter) {
        target->set_visible(endVisibility);
        if (completionCallback) {
            Callback callback = completionCallback;
            callback(this);
            if (timer != Timer || _run != run) return;
        }
        release();
    }
}

// FeSpriteUtil's blinks (declared in engine/graphics/FeSpriteUtil.h) stand here, with the blink itself,
// because the sprite helpers are a layer below the effects.
FeFlicker* FeSpriteUtil::flicker(const std::shared_ptr<FeObject>& object, double Duration, double Interval,
                                 bool EndVisibility, bool ForceRestart,
                                 FeFlicker::Callback CompletionCallback,
                                 FeFlicker::Callback ProgressCallback) {
    return FeFlicker::flicker(object, Duration, Interval, EndVisibility, ForceRestart,
                              std::move(CompletionCallback), std::move(ProgressCallback));
}

bool FeSpriteUtil::isFlickering(const std::shared_ptr<FeObject>& object) {
    return FeFlicker::isFlickering(object);
}

std::shared_ptr<FeObject> FeSpriteUtil::stopFlickering(const std::shared_ptr<FeObject>& object) {
    FeFlicker::stopFlickering(object);
    return object;
}

} // namespace feather
