/*
 * Polls a condition against a steady-clock deadline, and waits that way for the count of decoding
 * threads to reach zero.
 */
#include "tests/support/WaitFor.h"

#include <chrono>
#include <thread>

#include "platform/sound/SoundDecoder.h"

namespace qvtest {

bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so one already met succeeds.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool everyDecodingEnded(double seconds) {
    return waitFor([] { return platform::SoundDecoder::threadsRunning() == 0; }, seconds);
}

} // namespace qvtest
