#include "platform/process/ProcessHeap.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef __GLIBC__
namespace {

// Blocks larger than this are mapped apart from the heap and unmapped when freed (the threshold
// reserveForLargePictures sets, less a margin): warming is done in blocks that stay in it.
constexpr std::size_t kWarmBlock = std::size_t{16} << 20;

struct HeapWarmer {
    std::mutex mutex;
    std::thread thread;
    std::atomic<bool> busy{false};
    ~HeapWarmer() {
        if (thread.joinable()) thread.join();
    }
};

HeapWarmer& heapWarmer() {
    static HeapWarmer warmer;
    return warmer;
}

} // namespace
#endif

void ProcessHeap::warm(std::size_t bytes) {
#ifdef __GLIBC__
    HeapWarmer& warmer = heapWarmer();
    std::lock_guard<std::mutex> lock(warmer.mutex);
    if (bytes == 0 || warmer.busy.load(std::memory_order_acquire)) return;
    if (warmer.thread.joinable()) warmer.thread.join();
    // Taken here, so that they come from the heap this thread's own blocks come from (each thread of the
    // C library takes its blocks from a heap of its own); the pages are first touched over there.
    std::vector<void*> blocks;
    for (std::size_t left = bytes; left > 0;) {
        const std::size_t size = left < kWarmBlock ? left : kWarmBlock;
        void* block = std::malloc(size);
        if (block == nullptr) break;
        blocks.push_back(block);
        left -= size;
    }
    if (blocks.empty()) return;
    warmer.busy.store(true, std::memory_order_release);
    warmer.thread = std::thread([blocks, bytes, &warmer] {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        std::size_t left = bytes;
        for (void* block : blocks) {
            const std::size_t size = left < kWarmBlock ? left : kWarmBlock;
            auto* at = static_cast<volatile unsigned char*>(block);
            for (std::size_t offset = 0; offset < size; offset += page)
                at[offset] = 0;
            left -= size;
        }
        // Back to the heap they came from, whose later blocks find the pages given.
        for (void* block : blocks)
            std::free(block);
        warmer.busy.store(false, std::memory_order_release);
    });
#else
    (void)bytes;
#endif
}

void ProcessHeap::reserveForLargePictures() {
#ifdef __GLIBC__
    // Blocks up to the largest a picture takes come from the heap, and the heap keeps what is freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    // Grown once by enough for the frame and the first pictures, and backed by large pages where the
    // system offers them, a frame-sized buffer costs a handful of faults instead of two thousand.
    constexpr std::size_t heapAhead = std::size_t{64} << 20;
    constexpr std::uintptr_t largePage = std::uintptr_t{2} << 20;
    mallopt(M_TOP_PAD, static_cast<int>(heapAhead));
    if (void* grow = std::malloc(256 << 10)) {
        const auto from = (reinterpret_cast<std::uintptr_t>(grow) + largePage - 1) & ~(largePage - 1);
        const auto to = reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(largePage - 1);
        // Only the room just grown: with another allocator underneath, `grow` lies elsewhere.
        if (to > from && to - from <= heapAhead + largePage)
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
        std::free(grow);
    }
    mallopt(M_TOP_PAD, 128 << 10); // its default again
#endif
}

} // namespace platform
