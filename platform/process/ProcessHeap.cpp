#include "platform/process/ProcessHeap.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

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
