#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/math/FePool.h"

namespace feather {

class FeObject;
class FeTimer;

// Makes one object blink by toggling its visible flag from a timer, for a time or without end. At most
// one blink runs per object; the records are recycled through the class's pool.
//
// A blink holds its object weakly: the object's owner decides how long it lives, and a blink whose
// object has gone away does nothing more. The same goes for the bookkeeping of blinking objects, so a
// blink left running when the timers are dropped at a state switch does not keep its object alive.
class FeFlicker : public IFeDestroyable {
public:
    using Callback = std::function<void(FeFlicker*)>;

    std::weak_ptr<FeObject> object;
    bool endVisibility = false;
    std::shared_ptr<FeTimer> timer;
    Callback completionCallback;
    Callback progressCallback;
    double duration = 0;
    double interval = 0;

    FeFlicker() = default;
    FeFlicker(const FeFlicker&) = delete;
    FeFlicker& operator=(const FeFlicker&) = delete;

    static FePool<FeFlicker>& _pool();
    // Keyed by the object's ownership, so an entry never matches a later object that happens to reuse
    // the address of a gone one.
    using BoundObjects = std::map<std::weak_ptr<FeObject>, FeFlicker*, std::owner_less<>>;
    static BoundObjects& _boundObjects();

    // A null object starts nothing and gives null.
    static FeFlicker* flicker(const std::shared_ptr<FeObject>& Object, double Duration = 1,
                              double Interval = 0.04, bool EndVisibility = true, bool ForceRestart = true,
                              Callback CompletionCallback = nullptr, Callback ProgressCallback = nullptr);
    static bool isFlickering(const std::shared_ptr<FeObject>& Object);
    static void stopFlickering(const std::shared_ptr<FeObject>& Object);
    // For an object that names itself (`this`); it must be owned by a std::shared_ptr, else nothing
    // blinks and flicker gives null.
    static FeFlicker* flicker(FeObject* Object, double Duration = 1, double Interval = 0.04,
                              bool EndVisibility = true, bool ForceRestart = true,
                              Callback CompletionCallback = nullptr, Callback ProgressCallback = nullptr);
    static bool isFlickering(FeObject* Object);
    static void stopFlickering(FeObject* Object);

    // Drops the references only; the timing values stay as they are until the next start.
    void destroy() override;
    // Stores the values and starts the timer; binding the object is left to flicker.
    virtual void start(const std::shared_ptr<FeObject>& Object, double Duration, double Interval,
                       bool EndVisibility, Callback CompletionCallback, Callback ProgressCallback);
    // Ends the blink early and leaves the object visible, without the completion callback.
    virtual void stop();
    // Unbinds the object and hands the record back to the pool.
    virtual void release();
    virtual void flickerProgress(const std::shared_ptr<FeTimer>& Timer);

    // Used by the pool in debug builds: a free record's callbacks and timing are unreadable. `object`,
    // which a second release looks up, and `timer`, by which a blink learns that its own callback ended
    // it, stay readable.
    void _debugPoison(bool poison);

private:
    // What a start would otherwise build, kept by the record from one blink to the next: its timer, and
    // its entry among the blinking objects while it blinks none.
    std::shared_ptr<FeTimer> _ownTimer;
    BoundObjects::node_type _boundNode;
    // The timer's loops already seen in this run: a tick of a run that has ended, still due in the
    // timers' frame when the timer starts again for the next blink, finds no new loop and does nothing.
    std::int32_t _loopsSeen = 0;
    // Counts the starts, so that a tick learns that a callback ended or restarted its blink even when
    // the restart runs on the same timer.
    std::uint32_t _run = 0;

    void bind(const std::shared_ptr<FeObject>& Object);
    void unbind(BoundObjects::iterator found);
};

} // namespace feather
