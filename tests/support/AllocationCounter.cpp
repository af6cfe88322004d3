#include "tests/support/AllocationCounter.h"
#include "platform/drawing/SdlDrawingCall.h"

#include <SDL.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_ALLOCATOR_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QV_ALLOCATOR_HOOKS 1
#endif
#endif

#ifdef QV_ALLOCATOR_HOOKS
// The sanitizers' runtime has it; GCC ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#else
// glibc's own allocator under the names it keeps beside the public ones, which this file takes over.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}
#endif

namespace {
// Only the thread that made the counter is counted: the frame's code runs there, while the sound
// decoders and the asset worker allocate on their own threads at times that depend on the machine's load.
thread_local bool countingAllocations = false;
// Inside one of SDL's own allocator calls (SDL_malloc and its kin).
thread_local int insideSdlAllocator = 0;
std::atomic<long> allocationCount{0};
std::atomic<long> sdlAllocationCount{0};
std::atomic<long> sdlDrawingAllocationCount{0};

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

// Every allocation of the counting thread passes here once, whichever door it came in by: the C
// allocator's (taken over below, or heard through the sanitizer's hook) or operator new, which forwards to
// malloc.
void countAllocation() {
    if (!countingAllocations) return;
    if (platform::SdlDrawingCall::inside()) {
        sdlDrawingAllocationCount.fetch_add(1);
        return;
    }
    allocationCount.fetch_add(1);
    if (insideSdlAllocator > 0) sdlAllocationCount.fetch_add(1);
    recordTrace();
}

#ifdef QV_ALLOCATOR_HOOKS
// Runs inside the sanitizer's allocator: it allocates nothing itself once tracing has warmed up.
void heardAllocation(const volatile void*, std::size_t) {
    countAllocation();
}
void heardFree(const volatile void*) {}
const bool allocatorHeard = __sanitizer_install_malloc_and_free_hooks(&heardAllocation, &heardFree) != 0;
#else
const bool allocatorHeard = true;
#endif

// SDL allocates through functions it can be given: these mark its allocations as its own and hand them
// to the C allocator it had, whose blocks they stay compatible with.
SDL_malloc_func sdlOwnMalloc = nullptr;
SDL_calloc_func sdlOwnCalloc = nullptr;
SDL_realloc_func sdlOwnRealloc = nullptr;
SDL_free_func sdlOwnFree = nullptr;

// SDL's software triangles read up to a row of texels past a texture's pixels where a texture coordinate
// is exactly 1 (SDL 2.26, outside any sanitizer's sight): the room its aligned blocks leave after the
// pixels, and past the block. In the tests (QV_ZEROED_SDL_BLOCKS) each block SDL takes starts zeroed and
// ends in this many zero bytes of its own, so that the tests comparing SDL's drawing with ours read the same
// zeros on both sides, rather than whatever the heap holds there: a row of a picture 255 texels wide. The
// benches take SDL's blocks as the game does, unzeroed and unpadded.
#ifdef QV_ZEROED_SDL_BLOCKS
constexpr size_t kSdlTail = 1024;
#else
constexpr size_t kSdlTail = 0;
#endif

void* SDLCALL sdlMalloc(size_t size) {
    ++insideSdlAllocator;
    void* p = kSdlTail == 0                ? sdlOwnMalloc(size)
              : size > SIZE_MAX - kSdlTail ? nullptr
                                           : sdlOwnCalloc(1, size + kSdlTail);
    --insideSdlAllocator;
    return p;
}
void* SDLCALL sdlCalloc(size_t count, size_t size) {
    ++insideSdlAllocator;
    const bool fits = size == 0 || count <= (SIZE_MAX - kSdlTail) / size;
    void* p = kSdlTail == 0 ? sdlOwnCalloc(count, size)
              : fits        ? sdlOwnCalloc(1, count * size + kSdlTail)
                            : nullptr;
    --insideSdlAllocator;
    return p;
}
void* SDLCALL sdlRealloc(void* p, size_t size) {
    ++insideSdlAllocator;
    void* q = size > SIZE_MAX - kSdlTail ? nullptr : sdlOwnRealloc(p, size + kSdlTail);
    --insideSdlAllocator;
    if (q && kSdlTail != 0) std::memset(static_cast<char*>(q) + size, 0, kSdlTail);
    return q;
}
void SDLCALL sdlFree(void* p) {
    sdlOwnFree(p);
}

const bool sdlAllocatorWatched = [] {
    SDL_GetMemoryFunctions(&sdlOwnMalloc, &sdlOwnCalloc, &sdlOwnRealloc, &sdlOwnFree);
    return sdlOwnMalloc && sdlOwnCalloc && sdlOwnRealloc && sdlOwnFree &&
           SDL_SetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree) == 0;
}();

// operator new is counted where it lands, in malloc.
void* countedAlloc(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

void* countedAllocOrThrow(std::size_t size) {
    void* p = countedAlloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

// Types aligned beyond what malloc gives (the tweens) come through the aligned forms, counted in
// aligned_alloc.
void* countedAlignedAlloc(std::size_t size, std::align_val_t alignment) {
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
    (void)sdlAllocatorWatched;
    allocationCount = 0;
    sdlAllocationCount = 0;
    sdlDrawingAllocationCount = 0;
    countingAllocations = true;
}

AllocationCounter::~AllocationCounter() {
    countingAllocations = false;
    if (tracing()) printTraces();
}

long AllocationCounter::count() const {
    return allocationCount.load();
}

long AllocationCounter::countInsideSdlDrawing() const {
    return sdlDrawingAllocationCount.load();
}

long AllocationCounter::countThroughSdl() const {
    return sdlAllocationCount.load();
}

bool AllocationCounter::seesMalloc() {
    return allocatorHeard;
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

#ifndef QV_ALLOCATOR_HOOKS
// The C allocator taken over: glibc's own, counted on the way. free needs no count, but a program that
// replaces malloc replaces free with it.
extern "C" {
void* malloc(std::size_t size) noexcept {
    countAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    countAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    countAllocation();
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    __libc_free(p);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    countAllocation();
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    countAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** into, std::size_t alignment, std::size_t size) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    countAllocation();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr && size != 0) return ENOMEM;
    *into = p;
    return 0;
}
}
#endif
