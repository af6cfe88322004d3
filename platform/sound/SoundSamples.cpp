#include "platform/sound/SoundSamples.h"
#include "platform/process/WorkerThread.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {
constexpr std::size_t kOwnMappingBytes = std::size_t{1} << 20;
std::atomic<std::size_t> heldBytes{0};
// Windows that exist, whatever they hold, among which WINDOWS_HELD_BYTES is shared: each may always hold
// its least blocks, and what they hold beyond those comes out of the rest.
std::atomic<std::size_t> windowsOpen{0};
std::atomic<std::size_t> beyondLeast{0};

std::size_t roomBeyondLeast() {
    const std::size_t least = windowsOpen.load(std::memory_order_relaxed) *
                              SoundSamples::LEAST_WINDOW_BLOCKS * SoundSamples::WINDOW_BLOCK_BYTES;
    return least < SoundSamples::WINDOWS_HELD_BYTES ? SoundSamples::WINDOWS_HELD_BYTES - least : 0;
}

// Takes one block beyond a window's least out of what every window shares; false when none is left.
bool takeBeyondLeast() {
    const std::size_t room = roomBeyondLeast();
    std::size_t held = beyondLeast.load(std::memory_order_relaxed);
    while (held + SoundSamples::WINDOW_BLOCK_BYTES <= room)
        if (beyondLeast.compare_exchange_weak(held, held + SoundSamples::WINDOW_BLOCK_BYTES,
                                              std::memory_order_relaxed))
            return true;
    return false;
}

// Set on the threads that decode sounds.
thread_local bool unmapsItself = false;

// Mappings are given back to the system on a thread of their own. Unmapping has every processor that runs
// one of the process's threads drop its view of the pages, and the caller waits until each has: on a
// virtual machine that holds it for milliseconds, which a frame that lets go of a sound cannot spare.
class Unmapper {
public:
    static Unmapper& instance() {
        // Never destroyed: a sound may be let go of while the process ends, after static objects are.
        static Unmapper* unmapper = new Unmapper();
        return *unmapper;
    }

    // Its thread is started with the first mapping, so that no frame that lets go of one starts it.
    void prepare() noexcept {
        std::lock_guard<std::mutex> lock(_mutex);
        startThread();
    }

    void unmap(void* memory, std::size_t bytes) noexcept {
        // A decoding thread waits for nobody: what it lets go of goes back at once.
        if (unmapsItself) {
            ::munmap(memory, bytes);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Room kept ahead, so handing one over never allocates; past it the caller unmaps itself.
            if (_queue.size() < _queue.capacity() && startThread()) {
                _queue.push_back({memory, bytes});
                _wake.notify_one();
                return;
            }
        }
        ::munmap(memory, bytes);
    }

private:
    static constexpr std::size_t kRoom = 1024;
    struct Mapping {
        void* memory;
        std::size_t bytes;
    };

    // Both lists' room is taken here: the thread itself never allocates, so the C library never makes it
    // a heap of its own, which would take 64 MB of address space for nothing.
    Unmapper() {
        _queue.reserve(kRoom);
        _taken.reserve(kRoom);
    }

    // Called with the mutex held. Where the system gives no thread, callers unmap for themselves, and the
    // next mapping asks again.
    bool startThread() noexcept {
        if (!_started) _started = WorkerThread::detach([this] { run(); }, WorkerThread::SMALL_STACK);
        return _started;
    }

    [[noreturn]] void run() {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _wake.wait(lock, [this] { return !_queue.empty(); });
                _taken.swap(_queue);
            }
            for (const Mapping& mapping : _taken)
                ::munmap(mapping.memory, mapping.bytes);
            _taken.clear();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Mapping> _queue;
    // The thread's own, between the lock's holds.
    std::vector<Mapping> _taken;
    bool _started = false;
};

// A window block is a mapping of its own, so it goes back to the system the moment it is given up,
// whichever thread's heap would otherwise have kept it.
float* mapWindowBlock() {
    Unmapper::instance().prepare();
    void* memory = ::mmap(nullptr, SoundSamples::WINDOW_BLOCK_BYTES, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    heldBytes.fetch_add(SoundSamples::WINDOW_BLOCK_BYTES, std::memory_order_relaxed);
    return static_cast<float*>(memory);
}

void unmapWindowBlock(float* block) {
    heldBytes.fetch_sub(SoundSamples::WINDOW_BLOCK_BYTES, std::memory_order_relaxed);
    Unmapper::instance().unmap(block, SoundSamples::WINDOW_BLOCK_BYTES);
}
} // namespace

void* allocateSampleMemory(std::size_t bytes) {
    void* memory = nullptr;
    if (bytes < kOwnMappingBytes) {
        memory = ::operator new(bytes);
    } else {
        Unmapper::instance().prepare();
        memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::bad_alloc();
    }
    heldBytes.fetch_add(bytes, std::memory_order_relaxed);
    return memory;
}

void freeSampleMemory(void* memory, std::size_t bytes) noexcept {
    if (memory == nullptr) return;
    heldBytes.fetch_sub(bytes, std::memory_order_relaxed);
    if (bytes < kOwnMappingBytes)
        ::operator delete(memory);
    else
        Unmapper::instance().unmap(memory, bytes);
}

void unmapSampleMemoryAtOnce() {
    unmapsItself = true;
}

std::size_t sampleMemoryHeld() {
    return heldBytes.load(std::memory_order_relaxed);
}

SoundSamples::~SoundSamples() {
    dropWindow();
}

void SoundSamples::dropWindow() {
    if (_slots == 0) return;
    for (float* block : _ring)
        if (block) unmapWindowBlock(block);
    if (_held > LEAST_WINDOW_BLOCKS)
        beyondLeast.fetch_sub((_held - LEAST_WINDOW_BLOCKS) * WINDOW_BLOCK_BYTES, std::memory_order_relaxed);
    _ring.clear();
    _ringBlock.clear();
    _held = 0;
    _slots = 0;
    windowsOpen.fetch_sub(1, std::memory_order_relaxed);
}

void SoundSamples::assign(SampleBuffer interleaved) {
    dropWindow();
    interleaved.resize(interleaved.size() / 2 * 2);
    _written = interleaved.size() / 2;
    _room = _written;
    _blockFrames = std::max<std::size_t>(_written, 1);
    _first = 0;
    _firstBlock = 0;
    _slots = 0;
    _blocks.clear();
    _blocks.reserve(1);
    _blocks.push_back(std::move(interleaved));
}

void SoundSamples::reserve(std::size_t maxFrames) {
    dropWindow();
    _blocks.clear();
    _blockFrames = BLOCK_FRAMES;
    _written = 0;
    _room = maxFrames;
    _first = 0;
    _firstBlock = 0;
    _slots = 0;
    _blocks.reserve((maxFrames + BLOCK_FRAMES - 1) / BLOCK_FRAMES);
}

void SoundSamples::window(std::size_t first, std::size_t slots) {
    dropWindow();
    _blocks.clear();
    // Made before the window counts as open, so that memory that cannot be had leaves none open.
    _ring.assign(std::max(slots, LEAST_WINDOW_BLOCKS), nullptr);
    _ringBlock.assign(_ring.size(), 0);
    _blockFrames = WINDOW_BLOCK_FRAMES;
    _written = first;
    _room = SIZE_MAX;
    _first = first;
    _firstBlock = first / WINDOW_BLOCK_FRAMES;
    _slots = _ring.size();
    windowsOpen.fetch_add(1, std::memory_order_relaxed);
}

std::size_t SoundSamples::allowedBlocks() const {
    if (_slots == 0) return SIZE_MAX;
    const std::size_t open = std::max<std::size_t>(windowsOpen.load(std::memory_order_relaxed), 1);
    const std::size_t share = WINDOWS_HELD_BYTES / (open * WINDOW_BLOCK_BYTES);
    return std::clamp(share, LEAST_WINDOW_BLOCKS, _slots);
}

bool SoundSamples::leftBlock(std::size_t index, std::size_t readerBlock) const {
    for (std::size_t slot = 0; slot < _slots; ++slot)
        if (_ring[slot] != nullptr && (_ringBlock[slot] < readerBlock || _ringBlock[slot] == index))
            return true;
    return false;
}

bool SoundSamples::canTake(std::size_t index, std::size_t readerBlock) const {
    if (_slots == 0 || index < _written / _blockFrames + (_written % _blockFrames != 0 ? 1 : 0)) return true;
    if (_held < LEAST_WINDOW_BLOCKS || leftBlock(index, readerBlock)) return true;
    return _held < allowedBlocks() &&
           beyondLeast.load(std::memory_order_relaxed) + WINDOW_BLOCK_BYTES <= roomBeyondLeast();
}

void SoundSamples::giveBack(std::size_t slot) {
    unmapWindowBlock(std::exchange(_ring[slot], nullptr));
    if (_held > LEAST_WINDOW_BLOCKS) beyondLeast.fetch_sub(WINDOW_BLOCK_BYTES, std::memory_order_relaxed);
    --_held;
}

void SoundSamples::takeSlot(std::size_t index, std::size_t readerBlock) {
    const std::size_t slot = slotOf(index);
    const std::size_t allowed = allowedBlocks();
    // A block the reader has left serves this one; the others it left are given back while the window
    // holds more than its share. A new block is taken only when the reader has left none.
    for (std::size_t other = 0; other < _slots; ++other) {
        if (other == slot || _ring[other] == nullptr || _ringBlock[other] >= readerBlock) continue;
        if (_ring[slot] == nullptr)
            _ring[slot] = std::exchange(_ring[other], nullptr);
        else if (_held > allowed)
            giveBack(other);
    }
    if (_ring[slot] == nullptr) {
        // Mapped before it is counted: a block that cannot be had leaves the counts as they were.
        float* block = mapWindowBlock();
        // Past its least, out of what is shared; the decoding waited for that (canTake), unless another
        // window took it meanwhile, and then this one block goes over.
        if (_held >= LEAST_WINDOW_BLOCKS && !takeBeyondLeast())
            beyondLeast.fetch_add(WINDOW_BLOCK_BYTES, std::memory_order_relaxed);
        _ring[slot] = block;
        ++_held;
    }
    _ringBlock[slot] = index;
}

std::size_t SoundSamples::append(const float* interleaved, std::size_t count, std::size_t readerBlock) {
    count = std::min(count, _room - _written);
    std::size_t added = 0;
    while (added < count) {
        const std::size_t at = _written % _blockFrames;
        const std::size_t index = _written / _blockFrames;
        // A window's first block may begin part of the way in.
        if (at == 0 || _written == _first) {
            // The block before repeats this block's first frame after its last.
            if (_written > _first && at == 0) {
                float* tail = const_cast<float*>(start(index - 1)) + _blockFrames * 2;
                tail[0] = interleaved[added * 2];
                tail[1] = interleaved[added * 2 + 1];
            }
            if (_slots > 0) {
                takeSlot(index, readerBlock);
            } else if (_blocks.size() <= index) {
                // One frame more than the block holds: the next block's first frame, repeated.
                _blocks.emplace_back((_blockFrames + 1) * 2);
            }
        }
        const std::size_t run = std::min(count - added, _blockFrames - at);
        std::memcpy(const_cast<float*>(start(index)) + at * 2, interleaved + added * 2,
                    run * 2 * sizeof(float));
        added += run;
        _written += run;
    }
    return added;
}

} // namespace platform
