#include "platform/sound/VorbisHeap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/process/LibraryImports.h"

namespace platform {

// What keeps a block here, before the bytes the libraries are given: its decoder (none for a block taken
// outside every decoder's call), its whole size and its neighbours among that decoder's blocks.
struct VorbisHeap::Block {
    VorbisHeap* owner;
    std::size_t bytes;
    Block* before;
    Block* after;
};

// The libraries' heap, for every block they take, free or sort, on whichever thread.
struct VorbisHeapBlocks {
    using Block = VorbisHeap::Block;
    static_assert(sizeof(Block) % alignof(std::max_align_t) == 0,
                  "the blocks keep the C library's alignment");

    // Thrown from inside the libraries up to the decoder's call: they check none of their blocks, and
    // unwinding leaves them at once (their frames hold nothing that unwinding would skip).
    struct Refused {};

    // The decoder whose call runs on this thread, if any.
    static thread_local VorbisHeap* counting;

    static Block* blockOf(void* bytes) { return static_cast<Block*>(bytes) - 1; }

    // The decoder's mutex held: whether its bound takes `bytes` more, which it then holds.
    static bool admit(VorbisHeap& heap, std::size_t bytes) {
        if (heap._held > heap._bound || bytes > heap._bound - heap._held) return false;
        heap._held += bytes;
        heap._mostHeld = std::max(heap._mostHeld, heap._held);
        return true;
    }
    static void link(VorbisHeap& heap, Block* block) {
        block->owner = &heap;
        block->before = nullptr;
        block->after = heap._first;
        if (heap._first) heap._first->before = block;
        heap._first = block;
    }
    static void unlink(VorbisHeap& heap, Block* block) {
        if (block->before)
            block->before->after = block->after;
        else
            heap._first = block->after;
        if (block->after) block->after->before = block->before;
    }
    [[noreturn]] static void refuse(VorbisHeap& heap, VorbisHeap::Refusal why) {
        {
            std::lock_guard<std::mutex> lock(heap._mutex);
            if (heap._refusal == VorbisHeap::Refusal::NONE) heap._refusal = why;
        }
        throw Refused{};
    }
    static VorbisHeap::Refusal refusalOf(bool admitted) {
        return admitted ? VorbisHeap::Refusal::NO_MEMORY : VorbisHeap::Refusal::PAST_BOUND;
    }

    static void* take(std::size_t bytes, bool zeroed) {
        VorbisHeap* heap = counting;
        if (bytes > SIZE_MAX - sizeof(Block)) {
            if (heap) refuse(*heap, VorbisHeap::Refusal::PAST_BOUND);
            return nullptr;
        }
        const std::size_t whole = bytes + sizeof(Block);
        if (!heap) {
            auto* block = static_cast<Block*>(zeroed ? std::calloc(1, whole) : std::malloc(whole));
            if (!block) return nullptr;
            block->owner = nullptr;
            block->bytes = whole;
            return block + 1;
        }
        bool admitted = false;
        {
            std::lock_guard<std::mutex> lock(heap->_mutex);
            heap->_taken += whole;
            admitted = admit(*heap, whole);
            if (admitted) {
                auto* block = static_cast<Block*>(zeroed ? std::calloc(1, whole) : std::malloc(whole));
                if (block) {
                    block->bytes = whole;
                    link(*heap, block);
                    return block + 1;
                }
                heap->_held -= whole;
            }
        }
        refuse(*heap, refusalOf(admitted));
    }

    static void* takeZeroed(std::size_t count, std::size_t size) {
        if (size != 0 && count > SIZE_MAX / size) {
            if (counting) refuse(*counting, VorbisHeap::Refusal::PAST_BOUND);
            return nullptr;
        }
        return take(count * size, true);
    }

    static void* resize(void* bytes, std::size_t size) {
        if (!bytes) return take(size, false);
        Block* block = blockOf(bytes);
        VorbisHeap* owner = block->owner;
        // Only the call now running may be refused; a block of a decoder whose call is not running (one
        // let go outside its calls) is counted, never refused.
        const bool refusable = owner && owner == counting;
        if (size > SIZE_MAX - sizeof(Block)) {
            if (refusable) refuse(*owner, VorbisHeap::Refusal::PAST_BOUND);
            return nullptr;
        }
        const std::size_t whole = size + sizeof(Block);
        if (!owner) {
            auto* moved = static_cast<Block*>(std::realloc(block, whole));
            if (!moved) return nullptr;
            moved->bytes = whole;
            return moved + 1;
        }
        bool admitted = true;
        {
            std::lock_guard<std::mutex> lock(owner->_mutex);
            const std::size_t was = block->bytes;
            owner->_taken += whole;
            const std::size_t more = whole > was ? whole - was : 0;
            if (refusable) {
                admitted = admit(*owner, more);
            } else {
                owner->_held += more;
                owner->_mostHeld = std::max(owner->_mostHeld, owner->_held);
            }
            if (admitted) {
                unlink(*owner, block);
                auto* moved = static_cast<Block*>(std::realloc(block, whole));
                if (moved) {
                    moved->bytes = whole;
                    link(*owner, moved);
                    owner->_held -= was - std::min(was, whole);
                    return moved + 1;
                }
                link(*owner, block);
                owner->_held -= more;
            }
        }
        if (refusable) refuse(*owner, refusalOf(admitted));
        return nullptr;
    }

    static void release(void* bytes) {
        if (!bytes) return;
        Block* block = blockOf(bytes);
        if (VorbisHeap* owner = block->owner) {
            std::lock_guard<std::mutex> lock(owner->_mutex);
            unlink(*owner, block);
            owner->_held -= block->bytes;
        }
        std::free(block);
    }

    // The C library's sort takes a block as large as what it sorts from its own heap where that is 1 KiB
    // or more (less, it sorts on its stack; refused one, it sorts in place): counted against the bound
    // while it sorts.
    static constexpr std::size_t kSortedOnTheStack = 1024;
    static void sort(void* items, std::size_t count, std::size_t size,
                     int (*compare)(const void*, const void*)) {
        VorbisHeap* heap = counting;
        const std::size_t bytes = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size;
        if (!heap || bytes < kSortedOnTheStack) {
            std::qsort(items, count, size, compare);
            return;
        }
        bool admitted = false;
        {
            std::lock_guard<std::mutex> lock(heap->_mutex);
            heap->_taken += bytes;
            admitted = admit(*heap, bytes);
        }
        if (!admitted) refuse(*heap, VorbisHeap::Refusal::PAST_BOUND);
        std::qsort(items, count, size, compare);
        std::lock_guard<std::mutex> lock(heap->_mutex);
        heap->_held -= bytes;
    }
};

thread_local VorbisHeap* VorbisHeapBlocks::counting = nullptr;

namespace {

void* qvVorbisMalloc(std::size_t bytes) {
    return VorbisHeapBlocks::take(bytes, false);
}
void* qvVorbisCalloc(std::size_t count, std::size_t size) {
    return VorbisHeapBlocks::takeZeroed(count, size);
}
void* qvVorbisRealloc(void* bytes, std::size_t size) {
    return VorbisHeapBlocks::resize(bytes, size);
}
void qvVorbisFree(void* bytes) {
    VorbisHeapBlocks::release(bytes);
}
void qvVorbisQsort(void* items, std::size_t count, std::size_t size,
                   int (*compare)(const void*, const void*)) {
    VorbisHeapBlocks::sort(items, count, size, compare);
}

// As the program starts, before anything calls into those libraries: their blocks must all come from
// here or all from the C library, since each frees what the other takes (the encoder's blocks are freed
// by libvorbis).
const bool vorbisHeapWatching =
    LibraryImports::redirect({"libvorbis.so", "libvorbisfile.so", "libvorbisenc.so", "libogg.so"},
                             {{"malloc", reinterpret_cast<void*>(&qvVorbisMalloc)},
                              {"calloc", reinterpret_cast<void*>(&qvVorbisCalloc)},
                              {"realloc", reinterpret_cast<void*>(&qvVorbisRealloc)},
                              {"free", reinterpret_cast<void*>(&qvVorbisFree)},
                              {"qsort", reinterpret_cast<void*>(&qvVorbisQsort)}}) > 0;

} // namespace

VorbisHeap::VorbisHeap(std::size_t bound) : _bound(bound) {}

VorbisHeap::~VorbisHeap() {
    releaseAll();
}

bool VorbisHeap::watching() {
    return vorbisHeapWatching;
}

bool VorbisHeap::runCall(void (*call)(void*), void* that) {
    if (refusal() != Refusal::NONE) return false;
    VorbisHeap* was = VorbisHeapBlocks::counting;
    VorbisHeapBlocks::counting = this;
    try {
        call(that);
    } catch (const VorbisHeapBlocks::Refused&) {
        VorbisHeapBlocks::counting = was;
        releaseAll();
        return false;
    } catch (...) {
        VorbisHeapBlocks::counting = was;
        throw;
    }
    VorbisHeapBlocks::counting = was;
    return true;
}

void VorbisHeap::releaseAll() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Block* block = _first; block;) {
        Block* next = block->after;
        std::free(block);
        block = next;
    }
    _first = nullptr;
    _held = 0;
}

VorbisHeap::Refusal VorbisHeap::refusal() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _refusal;
}

std::size_t VorbisHeap::held() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _held;
}

std::size_t VorbisHeap::mostHeld() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _mostHeld;
}

std::size_t VorbisHeap::taken() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _taken;
}

VorbisHeap::Outside::Outside() : _was(VorbisHeapBlocks::counting) {
    VorbisHeapBlocks::counting = nullptr;
}

VorbisHeap::Outside::~Outside() {
    VorbisHeapBlocks::counting = _was;
}

} // namespace platform
