#pragma once
// Heap allocations a bench counts. The program's operator new (in AllocationCount.cpp, a file of its own
// so the compiler never sees it inlined against a free) forwards to malloc and counts only on a thread
// that has a count running.

namespace qvbench {

// Counts the allocations of the thread that made it, while it lives: the frame's or the mixer's code
// runs there, while sound decoders allocate on their own threads at times that depend on the load.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    long count() const;

private:
    long _start;
};

} // namespace qvbench
