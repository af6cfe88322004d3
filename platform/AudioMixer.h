#pragma once
#include "platform/SoundTransform.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class SoundChannel;
struct SoundData;

// The state of one playing channel, shared between the main thread and the audio callback; every field
// is read and written under the mixer's lock.
struct MixerVoice {
    std::shared_ptr<const SoundData> data;
    double position = 0.0; // frames into the sound
    double startFrame = 0.0;
    int loopsLeft = 0;
    double loopedFrames = 0.0; // frames played by finished passes, for the channel's position
    double volume = 1.0;
    double pan = 0.0;
    double pitch = 1.0;
    float leftPeak = 0.0f;
    float rightPeak = 0.0f;
    bool finished = false; // reached its end; the completion is still to be delivered
    bool stopped = false;  // removed by stop(): no completion
};

// Mixes every playing channel into 44.1 kHz interleaved stereo floats. Without an audio device the
// main thread's pumpEvents advances playback by the elapsed time, so positions and completions behave
// the same, silently; in manual mode only explicit mix() calls advance it (tests pull samples).
class AudioMixer {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int MAX_CHANNELS = 32;

    static AudioMixer& instance();

    AudioMixer() = default;
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    enum class Mode {
        DEVICE, // the output device pulls samples; opened on the first play, the clock when there is none
        CLOCK,  // no device: pumpEvents advances playback by the elapsed time
        MANUAL  // only mix() advances playback
    };
    // Leaving DEVICE closes the device.
    void setMode(Mode mode);
    Mode mode() const { return _mode; }
    // Opens the default output device once; false (and the clock's silent advance) when there is none.
    bool openDevice();
    void closeDevice();
    bool hasDevice() const { return _device != 0; }

    // Writes `frames` stereo frames into `out` (which it overwrites); called by the audio callback.
    void mix(float* out, int frames);

    // Main thread, once per frame: delivers "soundComplete" of the channels that ended since last time.
    void pumpEvents();
    // As pumpEvents, with the clock given in milliseconds (device-less advance uses the difference).
    void pumpEvents(std::int64_t nowMs);

    // Starts a voice; nothing when every channel is taken.
    std::shared_ptr<SoundChannel> start(std::shared_ptr<const SoundData> data, double startFrame, int loops,
                                        const SoundTransform& transform);
    void stop(SoundChannel& channel);
    // Stops everything without completions (tests, shutdown).
    void stopAll();
    int playingCount() const;

    std::mutex& lock() const { return _mutex; }

private:
    void mixLocked(float* out, int frames);

    mutable std::mutex _mutex;
    std::vector<std::shared_ptr<SoundChannel>> _channels; // main thread's view, in start order
    std::vector<std::shared_ptr<MixerVoice>> _voices;     // the callback's view, guarded by _mutex
    std::uint32_t _device = 0;
    Mode _mode = Mode::DEVICE;
    bool _triedDevice = false;
    std::int64_t _lastPumpMs = -1;
    double _pendingFrames = 0.0;
};

} // namespace platform
