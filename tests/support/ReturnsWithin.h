#pragma once
#include <functional>

namespace qvtest {

// Runs `work` on a thread of its own and waits up to `seconds` for it to return; whether it did. A call
// into a library that never returns cannot be stopped, so the thread is then left to it, and the test
// fails instead of hanging: whatever `work` uses must be its own (captured by value), not the test's.
bool returnsWithin(double seconds, std::function<void()> work);

} // namespace qvtest
