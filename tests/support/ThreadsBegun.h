#pragma once
#include <functional>

namespace qvtest {

// Runs `start`, and gives the system's id of the one thread of this process that began meanwhile (a
// writer's, to signal it alone); 0 where not exactly one did.
long threadBegunBy(const std::function<void()>& start);

// Waits up to half a minute for the thread of this process with the id `thread` to wait in poll (a writer
// waiting for room): whether it came to.
bool waitForPoll(long thread);

} // namespace qvtest
