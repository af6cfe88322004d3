#pragma once
#include "platform/sound/AudioMixer.h"
#include "platform/sound/SoundTransform.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class SoundChannel;
struct SoundData;
struct SoundStream;

// A sound (WAV or Ogg Vorbis) at its own sample rate, shared by every channel that plays it: held whole
// when it is short, or streamed, read again from its file or web address at every play and holding only a
// few seconds of each.
class Sound : public std::enable_shared_from_this<Sound> {
public:
    Sound() = default;
    ~Sound();

    // Nothing when the file is missing or cannot be decoded. Long Ogg Vorbis, and WAV too long to hold
    // whole, is streamed from the file at every play. A file that is no regular file, or that gives too
    // much without sound, is named in one line on the diagnostic channel; with `whyNot`, that reason is
    // given there instead, for the caller's own line.
    static std::shared_ptr<Sound> fromFile(const std::string& path, std::string* whyNot = nullptr);
    // Held whole: what is past the most a sound held whole keeps (SoundDecoder::MAX_HELD_BYTES) is cut,
    // with a line on the diagnostic channel.
    static std::shared_ptr<Sound> fromBytes(const std::vector<std::uint8_t>& bytes);
    // A sound of the given interleaved stereo samples at `rate` frames a second (generated sounds, tests).
    static std::shared_ptr<Sound> fromSamples(std::vector<float> stereoFrames,
                                              int rate = AudioMixer::SAMPLE_RATE);

    // Replaces the content; false (and silence) when the bytes are neither WAV nor Ogg Vorbis.
    bool loadCompressedDataFromByteArray(const std::uint8_t* bytes, std::size_t length,
                                         bool forcePlayAsMusic = false);
    // Reads a file; long Ogg Vorbis, and WAV too long to hold whole, is read again at every play, as it
    // plays. An http or https address is only noted here: each play reads it on a thread of its own, and
    // an address that gives no Ogg Vorbis, or less than all of it, puts one line on the diagnostic channel
    // and leaves the sound silent.
    bool load(const std::string& path, std::string* whyNot = nullptr);
    void close();

    // Milliseconds; 0 without data, and for a web address, whose length is never known.
    double get_length() const;
    bool hasData() const { return _data != nullptr || _stream != nullptr; }

    // Starts a channel at startTime milliseconds; it returns to startTime `loops` more times before it
    // ends (a start past the end completes at once). Nothing when there is no data or every channel is
    // taken.
    std::shared_ptr<SoundChannel> play(double startTime = 0.0, int loops = 0,
                                       const SoundTransform* transform = nullptr);

    // A streamed sound's next play is made ready on the thread of the one that starts, so that a loop's
    // restart builds nothing on the frame thread.
    void prepareNext();

private:
    std::shared_ptr<const SoundData> _data;
    // Written on the frame thread only, under the lock, which prepareNext reads it under.
    std::shared_ptr<SoundStream> _stream;
    void dropStream();

    std::mutex _spareLock;
    std::shared_ptr<SoundData> _spare;
};

} // namespace platform
