#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct BackgroundDecode;

// Interleaved stereo float samples at the sound's own rate (the mixer converts the rate as it plays);
// immutable once decoded. A long Ogg Vorbis sound (music) is decoded while it plays: its length is
// known and its samples are laid out from the start, but only the first readyFrames() hold sound yet.
struct SoundData {
    SoundData();
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    std::vector<float> samples;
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
