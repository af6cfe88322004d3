#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct BackgroundDecode;

// Interleaved stereo float samples at the mixer's rate; immutable once decoded. A long Ogg Vorbis
// sound (music) is decoded while it plays: its length is known and its samples are there from the
// start, but only the first readyFrames() hold sound yet; the rest reads as silence until decoded.
struct SoundData {
    SoundData();
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / 2; }
    std::size_t readyFrames() const { return decoder ? ready.load(std::memory_order_acquire) : frames(); }

    // Written by the decoding thread only, after the samples below it.
    std::atomic<std::size_t> ready{0};
    // Stopped and joined before the samples go.
    std::unique_ptr<BackgroundDecode> decoder;
};

// Turns WAV (through SDL) or Ogg Vorbis (through stb_vorbis) into the mixer's format. Ogg Vorbis at
// the mixer's rate is decoded on a thread of its own, so loading music costs no wait.
class SoundDecoder {
public:
    static std::shared_ptr<const SoundData> decode(const std::uint8_t* bytes, std::size_t length);
};

} // namespace platform
