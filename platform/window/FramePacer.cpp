#include "platform/window/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::uint64_t FramePacer::deadline(std::uint64_t frames) const {
    // Rounded up, so no frame is shown before its time.
    const double ticks =
        std::ceil(static_cast<double>(frames) * static_cast<double>(_clock.ticksPerSecond) / _frameRate);
    return _origin + static_cast<std::uint64_t>(ticks);
}

void FramePacer::framePresented(double frameRate) {
    // A stage at no frames a second still shows one every ten seconds.
    frameRate = std::max(0.1, frameRate);
    if (!_started) {
        // The first frame ends the start-up, and the next follows at once: the start-up benchmark reads
        // the time of the first present as the next frame begins.
        _started = true;
        return;
    }
    const std::uint64_t now = _clock.now();
    // A new rate (the game losing focus) counts its frames from the frame just shown.
    if (frameRate != _frameRate) {
        _frameRate = frameRate;
        _origin = now;
        _frames = 0;
    }
    const std::uint64_t next = deadline(_frames + 1);
    // Shown after the next frame was due: that frame starts at once and the deadlines count again from
    // it. Waiting a whole frame length here would show a frame of 17 ms as one of 34, and starting the
    // missed frames back to back would only bunch them up.
    if (now > next) {
        _origin = now;
        _frames = 0;
        return;
    }
    ++_frames;
    if (now < next) _clock.waitUntil(next);
}

} // namespace platform
