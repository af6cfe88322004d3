#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace feather {
class FeBasic;
class FeTimer;
} // namespace feather

namespace game {

// Countdowns that all end in the same action on one object and may run side by side, as a bird held
// still twice in quick succession is let go twice. A start takes a timer that has run out, or makes one
// when every timer runs, so an object counting down again and again builds nothing after its first few.
// The object that owns this owns its timers: they end unheard once it is destroyed or gone.
class ReusedTimers {
public:
    // `action` is kept for the object's life; each timer's own function only points back here, so
    // calling it builds nothing.
    explicit ReusedTimers(std::function<void()> action);
    ~ReusedTimers();
    ReusedTimers(const ReusedTimers&) = delete;
    ReusedTimers& operator=(const ReusedTimers&) = delete;

    // Runs the action `duration` seconds from now, apart from every countdown already running.
    void start(double duration, const std::shared_ptr<feather::FeBasic>& owner);
    // Makes timers, not started, until `count` are kept, so that as many countdowns running side by side
    // build nothing in play.
    void prepare(std::size_t count, const std::shared_ptr<feather::FeBasic>& owner);

private:
    std::shared_ptr<feather::FeTimer> make(const std::shared_ptr<feather::FeBasic>& owner);

    std::function<void()> _action;
    std::vector<std::shared_ptr<feather::FeTimer>> _timers;
};

} // namespace game
