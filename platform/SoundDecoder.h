#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

struct BackgroundDecode;

// Sample memory: a mapping of its own from a megabyte up, the heap below. Throws std::bad_alloc.
void* allocateSampleMemory(std::size_t bytes);
void freeSampleMemory(void* memory, std::size_t bytes) noexcept;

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

// Interleaved stereo float samples at the sound's own rate (the mixer converts the rate as it plays);
// immutable once decoded. A long Ogg Vorbis sound (music) is decoded while it plays: its length is
// known and its samples are laid out from the start, but only the first readyFrames() hold sound yet.
struct SoundData {
    SoundData();
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    // Frames past readyFrames() are not set yet.
    SampleBuffer samples;
    int rate = 0;
    std::size_t frames() const { return samples.size() / 2; }
    std::size_t readyFrames() const { return decoder ? ready.load(std::memory_order_acquire) : frames(); }
    // Blocks until the first `count` frames (at most all of them) hold sound; the frames ready then.
    // Decoding always runs to the end or stops at a damaged stream, so the wait always ends.
    std::size_t waitForFrames(std::size_t count) const;

    // Written by the decoding thread only, after the samples below it; waiters are woken at each write.
    std::atomic<std::size_t> ready{0};
    // Stopped and joined before the samples go.
    std::unique_ptr<BackgroundDecode> decoder;
};

// Turns WAV (through SDL) or Ogg Vorbis (through libvorbis) into stereo floats. Ogg Vorbis longer than
// a few seconds is decoded on a thread of its own while it plays, so loading music costs no wait; from a
// file, that thread reads the file as it goes.
class SoundDecoder {
public:
    static constexpr int MAX_RATE = 384000;
    // Ogg Vorbis up to this long is decoded at once: effects are played many times, often together.
    static constexpr double DECODE_AT_ONCE_SECONDS = 5.0;

    static std::shared_ptr<const SoundData> decode(const std::uint8_t* bytes, std::size_t length);
    static std::shared_ptr<const SoundData> decodeFile(const std::string& path);
};

} // namespace platform
