#pragma once
#include "platform/sound/SoundTransform.h"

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
    double position = 0.0; // frames into the sound, at the sound's own rate
    double startFrame = 0.0;
    int loopsLeft = 0;
    double loopedFrames = 0.0; // frames played by finished passes, for the channel's position
    double volume = 1.0;
    double pan = 0.0;
    double pitch = 1.0;
    // The gains last applied to each side; a change of volume or balance glides from them to the new
    // ones over one mixed block, so it never clicks.
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    float leftPeak = 0.0f;
    float rightPeak = 0.0f;
    bool finished = false; // reached its end; the completion is still to be delivered
    bool stopped = false;  // removed by stop(): no completion

    // Left and right gains for the voice's volume and balance.
    float targetLeft() const;
    float targetRight() const;
};

// Mixes every playing channel into 48 kHz interleaved stereo floats, converting each sound's own rate as
// it plays. The sum goes through a limiter, so however many sounds play at once the output never reaches
// full scale: below LIMIT the mix passes unchanged, above it the gain drops at once to keep the peak at
// LIMIT and recovers over LIMITER_RELEASE_SECONDS.
//
// Without an audio device the main thread's pumpEvents advances playback by the elapsed time, so
// positions and completions behave the same, silently; in manual mode only explicit mix() calls advance
// it (tests pull samples and measure them). A sound still being decoded that playback catches up with
// waits where it is while time is kept (device, clock), so it never skips; in manual mode the mix waits
// for its decoding instead, so an offline render is the same however busy the machine is.
class AudioMixer {
public:
    static constexpr int SAMPLE_RATE = 48000;
    // Far more than the game ever plays at once, so a looped sound restarting always finds a channel.
    static constexpr int MAX_CHANNELS = 128;
    // Channels kept for reuse: room for every playing one and as many again still held after they ended.
    static constexpr int KEPT_CHANNELS = 2 * MAX_CHANNELS;
    static constexpr float LIMIT = 0.9f;
    static constexpr double LIMITER_RELEASE_SECONDS = 0.15;

    static AudioMixer& instance();

    AudioMixer();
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

    // Writes `frames` stereo frames into `out` (which it overwrites): an offline render, pulled by the
    // caller. In manual mode it waits for music still being decoded. It allocates nothing and frees
    // nothing.
    void mix(float* out, int frames);

    // Main thread, once per frame: delivers "soundComplete" of the channels that ended since last time.
    void pumpEvents();
    // As pumpEvents, with the clock given in milliseconds (device-less advance uses the difference).
    void pumpEvents(std::int64_t nowMs);

    // Starts a voice; nothing when every channel is taken.
    std::shared_ptr<SoundChannel> start(std::shared_ptr<const SoundData> data, double startFrame, int loops,
                                        const SoundTransform& transform);
    void stop(SoundChannel& channel);
    // Makes kept channels, each with room for its completion's listener, until `count` (at most
    // KEPT_CHANNELS) are kept: as many sounds as that can then start at once without building one.
    void keepChannels(int count);
    // Stops everything without completions and lets the limiter recover at once (tests, shutdown).
    void stopAll();
    int playingCount() const;

    std::mutex& lock() const { return _mutex; }

private:
    // The output device's thread: mixes without ever waiting for a decoder.
    static void deviceCallback(void* userdata, std::uint8_t* stream, int length);
    // `offline`: a voice that catches up with its decoding waits for it instead of standing still.
    void mixLocked(float* out, int frames, bool offline);
    void limit(float* out, int frames);
    // A kept channel that only the mixer holds, made ready for a new play; null when every one is held
    // elsewhere.
    std::shared_ptr<SoundChannel> reusableChannel();
    // Kept channels that only the mixer holds let go of their sound and listeners, so an ended play does
    // not keep a decoded sound (or a music stream's decoder) or what its listeners hold alive.
    void releaseIdleChannels();
    // A streamed play that ended or was stopped after its stream failed puts its one line on the
    // diagnostic channel.
    void reportFailure(const SoundChannel& channel);

    mutable std::mutex _mutex;
    std::vector<std::shared_ptr<SoundChannel>> _channels;  // main thread's view, in start order
    std::vector<std::shared_ptr<SoundChannel>> _completed; // reused by pumpEvents
    std::vector<std::shared_ptr<MixerVoice>> _voices;      // the callback's view, guarded by _mutex
    // Every channel made, each with its voice, up to KEPT_CHANNELS: a start reuses one nobody else holds
    // any more, so a steady game starts its sounds without building anything.
    std::vector<std::shared_ptr<SoundChannel>> _kept;
    // Double: in float, the last steps back to full gain would round away and leave the mix a little
    // quieter for ever.
    double _limiterGain = 1.0;
    double _limiterRelease = 0.0; // per-frame share of the way back to full gain
    std::uint32_t _device = 0;
    Mode _mode = Mode::DEVICE;
    bool _triedDevice = false;
    std::int64_t _lastPumpMs = -1;
    double _pendingFrames = 0.0;
};

} // namespace platform
