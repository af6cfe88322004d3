#include "tests/support/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Only the thread that made the counter is counted: the frame's code runs there, while the sound
// decoders and the asset worker allocate on their own threads at times that depend on the machine's load.
thread_local bool countingAllocations = false;
std::atomic<long> allocationCount{0};

// QV_ALLOCATION_TRACE=1 in the environment: each counter, when it ends, prints the call stacks of the
// allocations it counted, grouped by stack (addresses as backtrace_symbols gives them, for addr2line).
// Kept in fixed room, so that tracing itself allocates nothing.
constexpr int kTraceDepth = 28;
constexpr int kTraceSites = 512;
struct TraceSite {
    void* frames[kTraceDepth];
    int depth;
    long count;
};
TraceSite traceSites[kTraceSites];
int traceSiteCount = 0;
thread_local bool insideTrace = false;

bool tracing() {
    static const bool on = [] {
        const char* value = std::getenv("QV_ALLOCATION_TRACE");
        return value != nullptr && value[0] == '1';
    }();
    return on;
}

void recordTrace() {
    if (!tracing() || insideTrace) return;
    insideTrace = true;
    void* frames[kTraceDepth];
    const int depth = backtrace(frames, kTraceDepth);
    int i = 0;
    for (; i < traceSiteCount; ++i)
        if (traceSites[i].depth == depth &&
            std::memcmp(traceSites[i].frames, frames, sizeof(void*) * static_cast<std::size_t>(depth)) == 0)
            break;
    if (i == traceSiteCount && traceSiteCount < kTraceSites) {
        std::memcpy(traceSites[i].frames, frames, sizeof(frames));
        traceSites[i].depth = depth;
        traceSites[i].count = 0;
        ++traceSiteCount;
    }
    if (i < traceSiteCount) ++traceSites[i].count;
    insideTrace = false;
}

void printTraces() {
    for (int i = 0; i < traceSiteCount; ++i) {
        std::fprintf(stderr, "=== %ld allocation(s) at:\n", traceSites[i].count);
        std::fflush(stderr);
        backtrace_symbols_fd(traceSites[i].frames, traceSites[i].depth, STDERR_FILENO);
    }
    std::fprintf(stderr, "=== end of allocation traces\n");
    traceSiteCount = 0;
}

void* countedAlloc(std::size_t size) {
    if (countingAllocations) {
        allocationCount.fetch_add(1);
        recordTrace();
    }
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
    if (countingAllocations) {
        allocationCount.fetch_add(1);
        recordTrace();
    }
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
    if (tracing()) {
        // The first backtrace loads the unwinder, which allocates: done before counting starts.
        void* frames[2];
        backtrace(frames, 2);
        traceSiteCount = 0;
    }
    allocationCount = 0;
    countingAllocations = true;
}

AllocationCounter::~AllocationCounter() {
    countingAllocations = false;
    if (tracing()) printTraces();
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
