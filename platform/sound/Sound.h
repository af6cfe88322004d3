#pragma once
#include "platform/sound/AudioMixer.h"
#include "platform/sound/SoundTransform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SoundChannel;
struct SoundData;

// A decoded sound (WAV or Ogg Vorbis) at its own sample rate, shared by every channel that plays it.
class Sound : public std::enable_shared_from_this<Sound> {
public:
    Sound() = default;

    // Nothing when the file is missing or cannot be decoded. Long Ogg Vorbis is streamed from the file
    // while it plays.
    static std::shared_ptr<Sound> fromFile(const std::string& path);
    static std::shared_ptr<Sound> fromBytes(const std::vector<std::uint8_t>& bytes);
    // A sound of the given interleaved stereo samples at `rate` frames a second (generated sounds, tests).
    static std::shared_ptr<Sound> fromSamples(std::vector<float> stereoFrames,
                                              int rate = AudioMixer::SAMPLE_RATE);

    // Replaces the content; false (and silence) when the bytes are neither WAV nor Ogg Vorbis.
    bool loadCompressedDataFromByteArray(const std::uint8_t* bytes, std::size_t length,
                                         bool forcePlayAsMusic = false);
    // Reads a file; long Ogg Vorbis keeps reading it while it plays.
    bool load(const std::string& path);
    void close();

    // Milliseconds; 0 without data.
    double get_length() const;
    bool hasData() const { return _data != nullptr; }

    // Starts a channel at startTime milliseconds; it returns to startTime `loops` more times before it
    // ends (a start past the end completes at once). Nothing when there is no data or every channel is
    // taken.
    std::shared_ptr<SoundChannel> play(double startTime = 0.0, int loops = 0,
                                       const SoundTransform* transform = nullptr);

private:
    std::shared_ptr<const SoundData> _data;
};

} // namespace platform
