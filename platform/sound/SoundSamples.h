#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// Sample memory: a mapping of its own from a megabyte up, the heap below. Throws std::bad_alloc.
void* allocateSampleMemory(std::size_t bytes);
void freeSampleMemory(void* memory, std::size_t bytes) noexcept;
// Sample memory that the calling thread lets go of from now on goes back to the system at once, on that
// thread, rather than on the thread that frees it for the frame thread: for the threads that decode.
void unmapSampleMemoryAtOnce();
// Bytes of sample memory held by every sound at this moment.
std::size_t sampleMemoryHeld();

// Leaves new samples unset where std::allocator would zero them: a long sound's buffer is written by its
// decoder as it goes, and zeroing megabytes first would touch every page of it before the first frame.
// A buffer that large gets a mapping of its own, so it never takes over the memory that a picture just
// freed (start-up keeps such memory in the heap for the next picture).
template <class T> struct UnsetSampleAllocator {
    using value_type = T;
    UnsetSampleAllocator() = default;
    template <class U> UnsetSampleAllocator(const UnsetSampleAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateSampleMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { freeSampleMemory(p, n * sizeof(T)); }
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U> bool operator==(const UnsetSampleAllocator<U>&) const noexcept { return true; }
};
using SampleBuffer = std::vector<float, UnsetSampleAllocator<float>>;

// A sound's frames as interleaved stereo floats, in blocks that never move once written. A sound decoded
// while it plays gains a block at a time as its frames come, so what it holds follows what its stream
// gave rather than what the stream declared, and the mixer reads the frames already there meanwhile.
// One writer appends; readers read only frames that the writer has published (SoundData's ready count).
//
// A play of a streamed sound is a window instead: small blocks, each a mapping of its own, taken in turn
// as its frames come and given up once its one reader has left them. What windows hold together is
// bounded: each may hold LEAST_WINDOW_BLOCKS, and what they hold beyond those comes out of the rest of
// WINDOWS_HELD_BYTES, each window giving back what is over its even share as its reader moves on. None
// is cut short: a window holding less than it wants only keeps its decoding closer behind its reader.
class SoundSamples {
public:
    // Frames in a block of a sound decoded while it plays: about three seconds at 44.1 kHz, and with the
    // frame it repeats just over a megabyte, so each block is a mapping of its own.
    static constexpr std::size_t BLOCK_FRAMES = std::size_t{1} << 17;
    // Frames in a block of a window: with the frame it repeats, 64 KB, a fifth of a second at 44.1 kHz.
    static constexpr std::size_t WINDOW_BLOCK_FRAMES = (std::size_t{64} << 10) / (2 * sizeof(float)) - 1;
    static constexpr std::size_t WINDOW_BLOCK_BYTES = (WINDOW_BLOCK_FRAMES + 1) * 2 * sizeof(float);
    // What every window holds together, at most, unless so many play that their least blocks alone come
    // to more (over 128 at once).
    static constexpr std::size_t WINDOWS_HELD_BYTES = std::size_t{16} << 20;
    // The block its reader stands in and the one its decoding writes.
    static constexpr std::size_t LEAST_WINDOW_BLOCKS = 2;

    // Frame f, for begin <= f < end, lies at frames + (f - begin) * 2. A block that another block follows
    // repeats that block's first frame after its own last, so the frame at `end` reads there as well:
    // interpolating between two neighbouring frames never crosses blocks.
    struct Block {
        const float* frames = nullptr;
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    SoundSamples() = default;
    ~SoundSamples();
    SoundSamples(const SoundSamples&) = delete;
    SoundSamples& operator=(const SoundSamples&) = delete;

    // The whole sound at once, as one block; an odd last sample is dropped.
    void assign(SampleBuffer interleaved);
    // Room for the blocks of up to `maxFrames` frames to come through append; each block is taken only
    // when its first frame comes.
    void reserve(std::size_t maxFrames);
    // A window of at most `slots` blocks onto a stream that begins at frame `first`: a block's slot is
    // taken over by the block `slots` places after it, so what is held stays the same however long the
    // stream runs. Whoever appends makes sure the reader has left a block before its slot is taken over,
    // and writes no further ahead of the reader than allowedBlocks() (SoundData::waitForRoom).
    void window(std::size_t first, std::size_t slots);
    // The blocks of a window; 0 when every block is kept.
    std::size_t slots() const { return _slots; }
    std::size_t blockFrames() const { return _blockFrames; }
    // How many blocks this window may hold now: its share of what every window holds together.
    std::size_t allowedBlocks() const;
    // Whether block `index` of a window can have memory now, its reader standing in `readerBlock`: a
    // block the reader left, one of its least, or one out of what windows share while some is left.
    bool canTake(std::size_t index, std::size_t readerBlock) const;
    // Adds frames after the last; those past the room reserved are dropped. Returns the frames added. A
    // window's blocks before `readerBlock` are left by its reader: their memory serves the blocks to come,
    // or is given back when the window holds more than its share.
    std::size_t append(const float* interleaved, std::size_t count, std::size_t readerBlock = 0);

    // The block holding `frame`, which must have been written (and, in a window, not yet taken over).
    Block block(std::size_t frame) const {
        const std::size_t index = frame / _blockFrames;
        const std::size_t begin = index * _blockFrames;
        return Block{start(index), begin, begin + _blockFrames};
    }
    const float* frame(std::size_t frame) const {
        return start(frame / _blockFrames) + (frame % _blockFrames) * 2;
    }

private:
    std::size_t slotOf(std::size_t index) const {
        return _slots == 0 ? index : (index - _firstBlock) % _slots;
    }
    const float* start(std::size_t index) const {
        return _slots == 0 ? _blocks[index].data() : _ring[slotOf(index)];
    }
    // Gives a window's slot for block `index` its memory, giving back what is over the window's share.
    void takeSlot(std::size_t index, std::size_t readerBlock);
    void giveBack(std::size_t slot);
    bool leftBlock(std::size_t index, std::size_t readerBlock) const;
    void dropWindow();

    // Reserved whole before the first block is added, so adding one never moves the others' entries
    // while a reader looks them up.
    std::vector<SampleBuffer, UnsetSampleAllocator<SampleBuffer>> _blocks;
    // A window's slots: the memory of each, or null, and the block it holds.
    std::vector<float*> _ring;
    std::vector<std::size_t> _ringBlock;
    std::size_t _held = 0;
    std::size_t _blockFrames = 1;
    std::size_t _written = 0;
    std::size_t _room = 0;
    std::size_t _first = 0;
    std::size_t _firstBlock = 0;
    std::size_t _slots = 0;
};

} // namespace platform
