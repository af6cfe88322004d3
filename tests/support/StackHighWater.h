#pragma once
#include <cstddef>
#include <functional>

namespace qvtest {

// How deep a piece of work went into the stack of the thread it ran on.
struct StackUse {
    // Bytes below where the work began that it wrote to (its own frames and those of what it called).
    std::size_t used = 0;
    // Bytes of the thread's stack that were left below the deepest of them, above its guard page.
    std::size_t left = 0;
    // Whether the work could be run and measured.
    bool measured = false;
};

// Runs `work` on a platform worker thread made with `stackBytes` (as WorkerThread::SMALL_STACK or
// DECODER_STACK), the stack below it filled with a pattern first, and says how far down the pattern was
// overwritten: the stack the work took, whatever its libraries do with it, not what its frames declare.
StackUse measureStack(std::size_t stackBytes, const std::function<void()>& work);

} // namespace qvtest
