#include "platform/sound/SoundSamples.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {
constexpr std::size_t kOwnMappingBytes = std::size_t{1} << 20;
std::atomic<std::size_t> heldBytes{0};
} // namespace

void* allocateSampleMemory(std::size_t bytes) {
    void* memory = nullptr;
    if (bytes < kOwnMappingBytes) {
        memory = ::operator new(bytes);
    } else {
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
        ::munmap(memory, bytes);
}

std::size_t sampleMemoryHeld() {
    return heldBytes.load(std::memory_order_relaxed);
}

void SoundSamples::assign(SampleBuffer interleaved) {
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
    _blocks.clear();
    _blockFrames = BLOCK_FRAMES;
    _written = first;
    _room = SIZE_MAX;
    _first = first;
    _firstBlock = first / BLOCK_FRAMES;
    _slots = std::max<std::size_t>(slots, 2);
    _blocks.reserve(_slots);
}

std::size_t SoundSamples::append(const float* interleaved, std::size_t count) {
    count = std::min(count, _room - _written);
    std::size_t added = 0;
    while (added < count) {
        const std::size_t at = _written % _blockFrames;
        const std::size_t index = _written / _blockFrames;
        // A window's first block may begin part of the way in.
        if (at == 0 || _written == _first) {
            // One frame more than the block holds: the next block's first frame, repeated.
            if (_blocks.size() <= slotOf(index)) _blocks.emplace_back((_blockFrames + 1) * 2);
            if (_written > _first && at == 0) {
                float* tail = _blocks[slotOf(index - 1)].data() + _blockFrames * 2;
                tail[0] = interleaved[added * 2];
                tail[1] = interleaved[added * 2 + 1];
            }
        }
        const std::size_t run = std::min(count - added, _blockFrames - at);
        std::memcpy(_blocks[slotOf(index)].data() + at * 2, interleaved + added * 2, run * 2 * sizeof(float));
        added += run;
        _written += run;
    }
    return added;
}

} // namespace platform
