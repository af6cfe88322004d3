#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/SoundSamples.h"

namespace platform {

struct BackgroundDecode;

// Interleaved stereo float samples at the sound's own rate (the mixer converts the rate as it plays);
// immutable once decoded. A long Ogg Vorbis sound (music) is decoded while it plays: only the first
// readyFrames() hold sound yet, and its samples grow block by block as they are decoded.
struct SoundData {
    SoundData();
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    // Frames past readyFrames() are not there yet.
    SoundSamples samples;
    int rate = 0;

    // The frames of the sound. While it is decoded, what its stream declares (ten minutes at most);
    // when the stream ends, the frames it gave, which a damaged stream makes fewer.
    std::size_t frames() const { return _length.load(std::memory_order_acquire); }
    std::size_t readyFrames() const { return _ready.load(std::memory_order_acquire); }
    // Blocks until the first `count` frames (at most all of them) hold sound; the frames ready then.
    // Decoding always runs to the end or stops at a damaged stream, so the wait always ends.
    std::size_t waitForFrames(std::size_t count) const;

    // The whole sound at once (decoded at load, generated); an odd last sample is dropped.
    void assign(SampleBuffer interleaved);
    // The frames ready so far, interleaved.
    std::vector<float> copyFrames() const;

    // The decoding thread's side: the sound's length until its stream ends, frames added, and the end.
    void expect(std::size_t frames);
    void publish(std::size_t ready);
    void finish(std::size_t frames);

    // Stopped and joined before the samples go.
    std::unique_ptr<BackgroundDecode> decoder;

private:
    // Readers take `_ready` before `_length`: a length cut short at the end comes with its last frames.
    std::atomic<std::size_t> _length{0};
    std::atomic<std::size_t> _ready{0};
    // Changes at every publication, the last included, so a waiter always wakes to look again.
    std::atomic<std::uint32_t> _published{0};
};

// Turns WAV (through SDL) or Ogg Vorbis (through libvorbis) into stereo floats. Ogg Vorbis longer than
// a few seconds is decoded on a thread of its own while it plays, so loading music costs no wait; from a
// file, that thread reads the file as it goes.
class SoundDecoder {
public:
    static constexpr int MAX_RATE = 384000;
    // A sound keeps its first ten minutes of decoded frames at most, whatever its stream declares.
    static constexpr double LONGEST_SECONDS = 600.0;
    // Ogg Vorbis up to this long is decoded at once: effects are played many times, often together.
    static constexpr double DECODE_AT_ONCE_SECONDS = 5.0;

    static std::shared_ptr<const SoundData> decode(const std::uint8_t* bytes, std::size_t length);
    static std::shared_ptr<const SoundData> decodeFile(const std::string& path);
};

} // namespace platform
