#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/base/FeBasic.h"
#include "engine/core/base/IFeDestroyable.h"

namespace feather {

class FeBasic;
class FeTimerManager;

// A countdown that calls its function each time its interval has run out: once, a number of times,
// or without end. The code that makes a timer owns it; its manager only advances it.
class FeTimer : public IFeDestroyable, public std::enable_shared_from_this<FeTimer> {
public:
    using Callback = std::function<void(const std::shared_ptr<FeTimer>&)>;

    // Set by the plugin list at start-up; put back to none by FeG::teardown.
    static std::shared_ptr<FeTimerManager> globalManager;

    explicit FeTimer(const std::shared_ptr<FeTimerManager>& Manager = nullptr);
    ~FeTimer() override = default;

    // What the manager reads of every started timer each frame comes first, packed together: one line
    // of memory a timer, as far as the allocator allows.
    double time = 0;
    double _timeCounter = 0;
    std::int32_t loops = 0;
    std::int32_t _loopsCounter = 0;
    bool active = false;
    bool finished = false;

private:
    // Whether the timer is bound to an object, and that object, read only while _boundObject has not
    // expired: asked every frame, and the engine runs on one thread, so a live weak reference means a
    // live object without taking a share of it.
    bool _bound = false;
    FeBasic* _boundRaw = nullptr;
    std::weak_ptr<FeBasic> _boundObject;

public:
    bool _inManager = false;
    // Weak: the manager lives for the whole run and a timer never keeps it alive.
    std::weak_ptr<FeTimerManager> manager;
    Callback onComplete;

    // Ties the timer to the object its function acts on: once that object is destroyed (or freed) the
    // manager cancels the timer without calling its function.
    std::shared_ptr<FeTimer> bindTo(const std::shared_ptr<FeBasic>& Object);
    // Asked of every started timer each frame.
    bool boundObjectGone() const;
    // Loops 0 runs without end. Starting a running timer restarts it in place.
    virtual std::shared_ptr<FeTimer> start(double Time = 1, Callback OnComplete = {}, std::int32_t Loops = 1);
    // A negative time keeps the current one.
    virtual std::shared_ptr<FeTimer> reset(double NewTime = -1);
    virtual void cancel();
    // Counts time only; the manager calls the function afterwards, once every timer has advanced.
    virtual void update(double elapsed);
    virtual void onLoopFinished();
    void destroy() override;

    virtual double get_timeLeft() { return time - _timeCounter; }
    virtual double get_elapsedTime() { return _timeCounter; }
    virtual std::int32_t get_loopsLeft() { return loops - _loopsCounter; }
    virtual std::int32_t get_elapsedLoops() { return _loopsCounter; }
    virtual double get_progress() { return time > 0 ? _timeCounter / time : 0; }

private:
    // start() without touching the function.
    std::shared_ptr<FeTimer> restart(double Time, std::int32_t Loops);
};

inline void FeTimer::update(double elapsed) {
    _timeCounter += elapsed;
    while (_timeCounter >= time && active && !finished) {
        _timeCounter -= time;
        _loopsCounter++;
        if (loops > 0 && _loopsCounter >= loops) finished = true;
        // An endless timer of no length would loop here for ever; it completes one loop per update.
        if (time <= 0 && loops == 0) break;
    }
}

inline bool FeTimer::boundObjectGone() const {
    return _bound && (_boundObject.expired() || _boundRaw->isDestroyed());
}

} // namespace feather
