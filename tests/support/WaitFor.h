#pragma once
#include <functional>

namespace qvtest {

// Waits up to `seconds` for `done`, looking every few milliseconds; whether it came.
bool waitFor(const std::function<bool()>& done, double seconds);

// Every sound decoding thread has ended within `seconds`, and freed what it held: a sound let go is freed
// on its decoding thread, a moment later.
bool everyDecodingEnded(double seconds = 30.0);

} // namespace qvtest
