#pragma once
#include "platform/display/EventDispatcher.h"
#include <memory>

namespace platform {

// A periodic timer polled by the application between frames, on the main thread. Dispatches "timer"
// each period and "timerComplete" after `repeatCount` periods (0 = forever).
class Timer : public EventDispatcher, public std::enable_shared_from_this<Timer> {
public:
    static inline const std::string TIMER = "timer";
    static inline const std::string TIMER_COMPLETE = "timerComplete";

    explicit Timer(double delay, int repeatCount = 0) : delay(delay), repeatCount(repeatCount) {}

    double delay;
    int repeatCount;
    int get_currentCount() const { return _currentCount; }
    bool get_running() const { return _running; }

    void start();
    void stop();
    void reset();
    // Fires what is due at `nowMs`; called by the application.
    void poll(int nowMs);

private:
    bool _running = false;
    int _currentCount = 0;
    double _nextDue = 0.0;
};

} // namespace platform
