/*
 * Keeps two lists over the same voices: _voices, which the SDL callback thread walks under the
 * mutex, and _channels, which belongs to the main thread. start() enters a sound in both. When a
 * voice ends, mixLocked() drops it from _voices, and its finished flag tells the next pumpEvents()
 * to remove the channel and dispatch the completion. stop() and stopAll() take a sound out of both
 * lists, so no completion follows. Without a device, pumpEvents() runs the same mixing code with
 * no output buffer.
 */
#include "platform/AudioMixer.h"

#include "platform/SoundChannel.h"
#include "platform/SoundDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

void audioCallback(void* userdata, Uint8* stream, int length) {
    auto* mixer = static_cast<AudioMixer*>(userdata);
    // SDL gives the length in bytes, and a stereo frame of floats takes 8: a buffer of 8192 bytes
    // holds 1024 frames.
    mixer->mix(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
}

// Plays `frames` frames of one voice, adding them to `out` when given (device-less advance passes none).
// Returns early, marking the voice finished, when its last pass ends.
void runVoice(MixerVoice& voice, float* out, int frames) {
    const SoundData& data = *voice.data;
    const double total = static_cast<double>(data.frames());
    // Later passes start again at startFrame, not at 0, so they are this long. A start at or past
    // the end gives no length, and the voice finishes without looping.
    const double passLength = total - voice.startFrame;
    // Panning only lowers the opposite side: pan 0.25 plays left at 0.75 and right at 1, and pan
    // -0.25 the reverse.
    double left = voice.volume * (voice.pan > 0.0 ? 1.0 - voice.pan : 1.0);
    double right = voice.volume * (voice.pan < 0.0 ? 1.0 + voice.pan : 1.0);
    float peakL = 0.0f;
    float peakR = 0.0f;
    // start() refuses sounds without frames, so this subtraction does not wrap around.
    const std::size_t last = data.frames() - 1;
    // Music still being decoded: frames past this read as silence (decoding runs far ahead of play).
    const std::size_t ready = data.readyFrames();
    for (int i = 0; i < frames; ++i) {
        if (voice.position >= total) {
            if (voice.loopsLeft > 0 && passLength > 0.0) {
                --voice.loopsLeft;
                voice.loopedFrames += passLength;
                // Carries the overshoot into the next pass to keep the loop in time: with
                // startFrame 100 and a total of 1000, position 1000.5 continues at 100.5.
                voice.position = voice.startFrame + std::fmod(voice.position - total, passLength);
            } else {
                voice.position = total;
                voice.finished = true;
                break;
            }
        }
        if (out) {
            // With a pitch other than 1 the position falls between frames, so the sample is
            // interpolated: 10.25 takes three quarters of frame 10 and one quarter of frame 11.
            // The last frame blends with itself.
            std::size_t index = static_cast<std::size_t>(voice.position);
            double frac = voice.position - static_cast<double>(index);
            std::size_t next = std::min(index + 1, last);
            double l = 0.0;
            double r = 0.0;
            if (next < ready) {
                l = data.samples[index * 2] + (data.samples[next * 2] - data.samples[index * 2]) * frac;
                r = data.samples[index * 2 + 1] +
                    (data.samples[next * 2 + 1] - data.samples[index * 2 + 1]) * frac;
            }
            float outL = static_cast<float>(l * left);
            float outR = static_cast<float>(r * right);
            out[i * 2] += outL;
            out[i * 2 + 1] += outR;
            peakL = std::max(peakL, std::fabs(outL));
            peakR = std::max(peakR, std::fabs(outR));
        }
        voice.position += voice.pitch;
        // Finish on the last frame itself, so the completion is not a whole block late.
        if (voice.position >= total && (voice.loopsLeft == 0 || passLength <= 0.0)) {
            voice.position = total;
            voice.finished = true;
            break;
        }
    }
    if (out) {
        voice.leftPeak = std::min(peakL, 1.0f);
        voice.rightPeak = std::min(peakR, 1.0f);
    }
}

} // namespace

AudioMixer& AudioMixer::instance() {
    static AudioMixer mixer;
    return mixer;
}

AudioMixer::~AudioMixer() {
    closeDevice();
}

bool AudioMixer::openDevice() {
    if (_device != 0) return true;
    if (_mode != Mode::DEVICE) return false;
    // Set before the attempt, so after a failure start() does not try again on every sound.
    // setMode() and a lost device clear it.
    _triedDevice = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Any difference in format is converted by SDL, so the callback always sees our format.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) return false;
    // SDL opens a device paused; the callback begins to pull samples from here on.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioMixer::closeDevice() {
    if (_device == 0) return;
    // After SDL's audio has shut down the id no longer names an open device, so it is only
    // forgotten.
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_CloseAudioDevice(_device);
    _device = 0;
}

void AudioMixer::setMode(Mode mode) {
    _mode = mode;
    if (mode != Mode::DEVICE) closeDevice();
    _triedDevice = false;
    // Makes the next pumpEvents() merely note the time, so the time before the mode change is not
    // played.
    _lastPumpMs = -1;
}

void AudioMixer::mix(float* out, int frames) {
    std::lock_guard<std::mutex> guard(_mutex);
    mixLocked(out, frames);
}

// The caller must hold _mutex. Voices are summed without a limit and clamped once at the end, so
// loud ones can still cancel each other out.
void AudioMixer::mixLocked(float* out, int frames) {
    // Without `out` playback only advances: the clock's silent stand-in for a device.
    if (out) std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    for (std::size_t i = 0; i < _voices.size();) {
        MixerVoice& voice = *_voices[i];
        runVoice(voice, out, frames);
        if (voice.finished) {
            voice.leftPeak = 0.0f;
            voice.rightPeak = 0.0f;
            // The next voice moves into this place, so the index stays. The channel remains in
            // _channels, holding the finished voice until pumpEvents() collects it.
            _voices.erase(_voices.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (out) {
        for (int i = 0; i < frames * 2; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

void AudioMixer::pumpEvents() {
    pumpEvents(static_cast<std::int64_t>(SDL_GetTicks64()));
}

void AudioMixer::pumpEvents(std::int64_t nowMs) {
    std::vector<std::shared_ptr<SoundChannel>> completed;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        if (_device == 0 && _mode != Mode::MANUAL && _lastPumpMs >= 0 && nowMs > _lastPumpMs) {
            // No device pulls samples, so the clock moves playback: positions and completions still hold.
            _pendingFrames += static_cast<double>(nowMs - _lastPumpMs) * SAMPLE_RATE / 1000.0;
            // The fraction stays for the next call: 16 ms are 705.6 frames, so 705 play and 0.6
            // waits. The cap keeps the conversion to int in range after a very long gap.
            int frames = static_cast<int>(std::min(_pendingFrames, 1e9));
            _pendingFrames -= frames;
            mixLocked(nullptr, frames);
        }
        _lastPumpMs = nowMs;
        for (std::size_t i = 0; i < _channels.size();) {
            if (_channels[i]->voice()->finished) {
                completed.push_back(_channels[i]);
                _channels.erase(_channels.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    // Dispatched after the lock is released, because a listener may start or stop a sound; both
    // take this mutex, which is not recursive.
    for (auto& channel : completed)
        channel->dispatchComplete();
}

std::shared_ptr<SoundChannel> AudioMixer::start(std::shared_ptr<const SoundData> data, double startFrame,
                                                int loops, const SoundTransform& transform) {
    if (!data || data->frames() == 0) return nullptr;
    if (_device != 0 &&
        (!SDL_WasInit(SDL_INIT_AUDIO) || SDL_GetAudioDeviceStatus(_device) != SDL_AUDIO_PLAYING)) {
        // SDL was shut down and started again under us (a new application): the old device is gone.
        _device = 0;
        _triedDevice = false;
    }
    if (_mode == Mode::DEVICE && !_triedDevice) openDevice();
    // Channels that have ended still count until pumpEvents() removes them.
    if (static_cast<int>(_channels.size()) >= MAX_CHANNELS) return nullptr;
    auto voice = std::make_shared<MixerVoice>();
    voice->data = std::move(data);
    voice->position = startFrame;
    voice->startFrame = startFrame;
    // Counts the passes after the first, so 2 plays the sound three times.
    voice->loopsLeft = loops;
    auto channel = std::make_shared<SoundChannel>(*this, voice);
    channel->set_soundTransform(transform);
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Added once the voice is fully set up, since the callback may mix it as soon as the lock
        // is released.
        _voices.push_back(voice);
    }
    _channels.push_back(channel);
    return channel;
}

void AudioMixer::stop(SoundChannel& channel) {
    {
        std::lock_guard<std::mutex> guard(_mutex);
        auto& voice = channel.voice();
        voice->stopped = true;
        _voices.erase(std::remove(_voices.begin(), _voices.end(), voice), _voices.end());
        voice->leftPeak = 0.0f;
        voice->rightPeak = 0.0f;
    }
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i].get() == &channel) {
            // This may release the last reference to the channel, so it is not touched afterwards.
            _channels.erase(_channels.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

void AudioMixer::stopAll() {
    {
        std::lock_guard<std::mutex> guard(_mutex);
        for (auto& voice : _voices)
            voice->stopped = true;
        _voices.clear();
    }
    for (auto& channel : _channels)
        channel->voice()->stopped = true;
    _channels.clear();
}

int AudioMixer::playingCount() const {
    return static_cast<int>(_channels.size());
}

} // namespace platform
