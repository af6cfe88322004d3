/*
 * Counts heap requests through a pair of allocation hooks that, once installed, stay for the life
 * of the process. An instance merely resets the counters and switches counting on for its thread,
 * and its destructor switches it off. The counters are shared by the whole process, so a second
 * instance started meanwhile zeroes the first one's figures.
 */
#include "tests/support/HeapBytes.h"

#include <atomic>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define QV_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_HEAP_HOOKS 1
#endif
#endif

#ifdef QV_HEAP_HOOKS
// The sanitizers' runtime has it; GCC ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// The hook runs for every thread's allocations; this flag lets it pass over those of threads that
// are not measuring.
thread_local bool countingHeap = false;
std::atomic<std::size_t> largestBlock{0};
std::atomic<std::uint64_t> totalBytes{0};

#ifdef QV_HEAP_HOOKS
// Runs inside the allocator: it must allocate nothing itself.
void onMalloc(const volatile void*, std::size_t size) {
    if (!countingHeap) return;
    totalBytes.fetch_add(size);
    // A failed exchange reloads `seen`, so the loop ends once the size is stored or a block at
    // least as large is already there.
    for (std::size_t seen = largestBlock.load();
         size > seen && !largestBlock.compare_exchange_weak(seen, size);) {
    }
}

void onFree(const volatile void*) {}

bool installHooks() {
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once,
                   [] { installed = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0; });
    return installed;
}
#else
bool installHooks() {
    return false;
}
#endif

} // namespace

namespace qvtest {

HeapBytes::HeapBytes() {
    installHooks();
    largestBlock = 0;
    totalBytes = 0;
    // Set last, so that counting begins from zeroed figures.
    countingHeap = true;
}

HeapBytes::~HeapBytes() {
    countingHeap = false;
}

bool HeapBytes::available() {
    return installHooks();
}

std::size_t HeapBytes::largest() const {
    return largestBlock.load();
}

std::uint64_t HeapBytes::total() const {
    return totalBytes.load();
}

} // namespace qvtest
