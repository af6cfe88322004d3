#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Only the thread that made the counter is counted: the frame's code runs there, while the sound
// decoders and the asset worker allocate on their own threads at times that depend on the machine's load.
thread_local bool countingAllocations = false;
std::atomic<long> allocationCount{0};

void* countedAlloc(std::size_t size) {
    if (countingAllocations) allocationCount.fetch_add(1);
    return std::malloc(size == 0 ? 1 : size);
}

void* countedAllocOrThrow(std::size_t size) {
    void* p = countedAlloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

// Types aligned beyond what malloc gives (the tweens) come through the aligned forms: counted alike, or
// their allocations would go by unseen.
void* countedAlignedAlloc(std::size_t size, std::align_val_t alignment) {
    if (countingAllocations) allocationCount.fetch_add(1);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc takes only a size that is a multiple of the alignment.
    const std::size_t rounded = (size == 0 ? align : (size + align - 1) / align * align);
    return std::aligned_alloc(align, rounded);
}

void* countedAlignedAllocOrThrow(std::size_t size, std::align_val_t alignment) {
    void* p = countedAlignedAlloc(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
} // namespace

namespace qvtest {

AllocationCounter::AllocationCounter() {
    allocationCount = 0;
    countingAllocations = true;
}

AllocationCounter::~AllocationCounter() {
    countingAllocations = false;
}

long AllocationCounter::count() const {
    return allocationCount.load();
}

} // namespace qvtest

void* operator new(std::size_t size) {
    return countedAllocOrThrow(size);
}
void* operator new[](std::size_t size) {
    return countedAllocOrThrow(size);
}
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
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    return countedAlignedAllocOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return countedAlignedAllocOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAlignedAlloc(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAlignedAlloc(size, alignment);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
