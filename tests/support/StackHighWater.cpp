/*
 * Measures stack depth by filling the unused part of a fresh worker thread's stack with a known
 * byte, running the work, then scanning up from the lowest address for the first byte that
 * changed. The result stays unmeasured if the thread cannot start or its stack bounds cannot be
 * had.
 */
#include "tests/support/StackHighWater.h"

#include <pthread.h>

#include <cstdint>

#include "platform/process/WorkerThread.h"

namespace qvtest {

namespace {

constexpr std::uint8_t kPaint = 0xA5;
// What the painting and the call into the work may take of the stack themselves.
constexpr std::size_t kOwnFrames = 4096;

// Outside the sanitizer: the stack below the frames in use is no object of the program's.
__attribute__((no_sanitize("address"), noinline)) void paint(volatile std::uint8_t* from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        from[i] = kPaint;
}

__attribute__((no_sanitize("address"), noinline)) std::size_t untouched(const volatile std::uint8_t* from,
                                                                        std::size_t count) {
    std::size_t i = 0;
    // Stops at the deepest overwritten byte, so gaps that the work skipped higher up still count
    // as used.
    while (i < count && from[i] == kPaint)
        ++i;
    return i;
}

__attribute__((noinline)) void measureHere(const std::function<void()>& work, StackUse& use) {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    void* lowest = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known) return;
    const auto low = reinterpret_cast<std::uintptr_t>(lowest);
    // The stack grows downwards; the margin keeps the painting off the live frames of this
    // function and of paint.
    const auto entry = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) - kOwnFrames;
    if (entry <= low) return;
    const std::size_t below = entry - low;
    paint(reinterpret_cast<volatile std::uint8_t*>(low), below);
    work();
    const std::size_t left = untouched(reinterpret_cast<const volatile std::uint8_t*>(low), below);
    use.left = left;
    // With 60000 bytes painted and the lowest 45000 intact, left is 45000 and used is 15000.
    use.used = below - left;
    use.measured = true;
}

} // namespace

StackUse measureStack(std::size_t stackBytes, const std::function<void()>& work) {
    StackUse use;
    platform::WorkerThread thread;
    // The lambda holds references to locals, which the join below keeps valid until the thread has
    // ended.
    if (!thread.start([&] { measureHere(work, use); }, stackBytes)) return use;
    thread.join();
    return use;
}

} // namespace qvtest
