/*
 * Replaces the program's global operator new and delete with malloc and free, keeping a tally per
 * thread that an AllocationCount reads as a difference.
 */
#include "bench/support/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool countingHere = false;
thread_local long allocationsHere = 0;

void* countedAlloc(std::size_t size) {
    if (countingHere) ++allocationsHere;
    // malloc(0) may return null, which countedAllocOrThrow would take for exhausted memory.
    return std::malloc(size == 0 ? 1 : size);
}

void* countedAllocOrThrow(std::size_t size) {
    void* p = countedAlloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
} // namespace

namespace qvbench {

// The tally is never reset: started at 5 and read at 8, the count is 3.
AllocationCount::AllocationCount() : _start(allocationsHere) {
    countingHere = true;
}

AllocationCount::~AllocationCount() {
    countingHere = false;
}

long AllocationCount::count() const {
    return allocationsHere - _start;
}

} // namespace qvbench

void* operator new(std::size_t size) {
    return countedAllocOrThrow(size);
}
void* operator new[](std::size_t size) {
    return countedAllocOrThrow(size);
}
// Failure reaches the caller as null, since this form must not throw.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAlloc(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// free needs no size, so it goes unused.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
