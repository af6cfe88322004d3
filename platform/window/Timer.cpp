#include "platform/window/Timer.h"
#include "platform/window/Application.h"

namespace platform {

void Timer::start() {
    if (_running) return;
    _running = true;
    Application* app = Application::current();
    _nextDue = (app ? app->getTimer() : 0) + delay;
    if (app) app->registerTimer(shared_from_this());
}

void Timer::stop() {
    _running = false;
}

void Timer::reset() {
    _running = false;
    _currentCount = 0;
}

void Timer::poll(int nowMs) {
    // One firing per poll at most: a long stall does not replay every missed period.
    if (!_running || nowMs < _nextDue) return;
    ++_currentCount;
    _nextDue = nowMs + (delay > 0.0 ? delay : 0.0);
    Event tick(TIMER);
    dispatchEvent(tick);
    if (repeatCount > 0 && _currentCount >= repeatCount) {
        _running = false;
        Event done(TIMER_COMPLETE);
        dispatchEvent(done);
    }
}

} // namespace platform
