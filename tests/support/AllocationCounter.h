#pragma once

namespace qvtest {

// Counts the heap allocations its own thread makes while it is alive. Linking it into a test program replaces
// the global operator new of that program with one that always forwards to malloc and counts only inside a
// counter's scope, so every other test in the program runs as before.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    long count() const;
};

} // namespace qvtest
