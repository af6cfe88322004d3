#pragma once
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

// Holds the frames to the stage's frame rate by a high-resolution counter. Each frame's deadline is a
// starting frame's time plus whole frame lengths in the counter's own ticks, so nothing is rounded
// from frame to frame: 60 frames a second come 16.67 ms apart on average, not 16 ms, and a wait that
// oversleeps is taken back from the next frame's. A frame that ends after the next one was due is
// followed at once, and the deadlines count again from there: the frames it missed are dropped, not
// run back to back to catch up.
class FramePacer {
public:
    // What the pacing reads and how it waits; tests give a counter that moves when told.
    struct Clock {
        std::function<std::uint64_t()> now;
        std::uint64_t ticksPerSecond = 1000;
        // Returns once `now` reads `deadline` or later.
        std::function<void(std::uint64_t deadline)> waitUntil;
    };

    explicit FramePacer(Clock clock) : _clock(std::move(clock)) {}

    // Called once a frame has been presented: waits until the next one is due at `frameRate`. The
    // deadlines count from the second frame.
    void framePresented(double frameRate);

private:
    std::uint64_t deadline(std::uint64_t frames) const;

    Clock _clock;
    bool _started = false;
    double _frameRate = 0.0;   // of the deadlines
    std::uint64_t _origin = 0; // counter reading the deadlines count from
    std::uint64_t _frames = 0; // frame lengths from _origin to the frame just presented
};

} // namespace platform
