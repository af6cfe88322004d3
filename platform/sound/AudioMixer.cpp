#include "platform/sound/AudioMixer.h"

#include "platform/process/Trace.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

// Plays `frames` output frames of one voice, adding them to `out` when given (device-less advance passes
// none). Stops early when the voice's last pass ends, marking it finished. When a sound still being
// decoded has not reached the next frames yet, a mix that keeps time (the device, the clock) stops there
// too, so the voice waits where it is instead of skipping; an offline mix (`awaitDecoding`) has no time
// to keep and waits for the decoding instead, so what it renders never depends on how fast that runs.
void runVoice(MixerVoice& voice, float* out, int frames, bool awaitDecoding) {
    const SoundData& data = *voice.data;
    // Nothing decoded yet, and more to come: a web stream may not even know its rate yet.
    if (data.readyFrames() == 0 && data.frames() > 0) {
        if (!awaitDecoding) {
            if (out) voice.leftPeak = voice.rightPeak = 0.0f;
            return;
        }
        data.waitForFrames(1);
    }
    const bool window = data.samples.slots() > 0;
    const double step = voice.pitch * static_cast<double>(data.rate) / AudioMixer::SAMPLE_RATE;
    const float toLeft = voice.targetLeft();
    const float toRight = voice.targetRight();
    float gainLeft = voice.gainLeft;
    float gainRight = voice.gainRight;
    const float slopeLeft = (toLeft - gainLeft) / static_cast<float>(frames);
    const float slopeRight = (toRight - gainRight) / static_cast<float>(frames);
    float peakLeft = 0.0f;
    float peakRight = 0.0f;
    double position = voice.position;
    std::size_t total = 0;
    int done = 0;
    while (done < frames) {
        // A sound still being decoded may end shorter than its stream declared: its length is read
        // after its frames, so it is never taken as longer than the frames there once decoding ends.
        const std::size_t ready = data.readyFrames();
        total = data.frames();
        const double end = static_cast<double>(total);
        const double passLength = end - voice.startFrame;
        if (position >= end) {
            if (voice.loopsLeft > 0 && passLength > 0.0) {
                --voice.loopsLeft;
                voice.loopedFrames += passLength;
                position = voice.startFrame + std::fmod(position - end, passLength);
            } else {
                position = end;
                voice.finished = true;
                break;
            }
        }
        // Interpolation reads the frame after the current one: up to here both are there.
        const double pairedEnd = ready >= total ? end - 1.0 : static_cast<double>(ready) - 1.0;
        if (position >= pairedEnd) {
            if (ready < total) {
                if (!awaitDecoding) break;
                // The decoding may be waiting for this reader to move on before it can go further.
                if (window) data.consume(static_cast<std::size_t>(position));
                data.waitForFrames(static_cast<std::size_t>(position) + 2);
                continue;
            }
            // The last frame pairs with itself.
            if (out) {
                const float* last = data.samples.frame(total - 1);
                const float left = last[0] * gainLeft;
                const float right = last[1] * gainRight;
                out[done * 2] += left;
                out[done * 2 + 1] += right;
                peakLeft = std::max(peakLeft, std::fabs(left));
                peakRight = std::max(peakRight, std::fabs(right));
                gainLeft += slopeLeft;
                gainRight += slopeRight;
            }
            position += step;
            ++done;
            continue;
        }
        // A run stays within one block of samples; the block also holds the frame after its last.
        const SoundSamples::Block block = data.samples.block(static_cast<std::size_t>(position));
        const double limit = std::min(pairedEnd, static_cast<double>(block.end));
        const int run = static_cast<int>(
            std::min(static_cast<double>(frames - done), std::ceil((limit - position) / step)));
        if (out) {
            // Rounding in the running position never takes a read past the limit.
            const std::size_t lastIndex = static_cast<std::size_t>(limit) - 1 - block.begin;
            float* o = out + static_cast<std::ptrdiff_t>(done) * 2;
            for (int k = 0; k < run; ++k) {
                const auto whole = static_cast<std::size_t>(position);
                const auto frac = static_cast<float>(position - static_cast<double>(whole));
                const float* a = block.frames + std::min(whole - block.begin, lastIndex) * 2;
                const float left = (a[0] + (a[2] - a[0]) * frac) * gainLeft;
                const float right = (a[1] + (a[3] - a[1]) * frac) * gainRight;
                o[0] += left;
                o[1] += right;
                o += 2;
                peakLeft = std::max(peakLeft, std::fabs(left));
                peakRight = std::max(peakRight, std::fabs(right));
                gainLeft += slopeLeft;
                gainRight += slopeRight;
                position += step;
            }
        } else {
            position += step * run;
        }
        done += run;
    }
    // Finish on the last frame itself, so the completion is not a whole block late.
    const double end = static_cast<double>(total);
    const double passLength = end - voice.startFrame;
    if (!voice.finished && position >= end && (voice.loopsLeft == 0 || passLength <= 0.0)) {
        position = end;
        voice.finished = true;
    }
    voice.position = position;
    if (window) data.consume(static_cast<std::size_t>(position));
    voice.gainLeft = toLeft;
    voice.gainRight = toRight;
    if (out) {
        voice.leftPeak = std::min(peakLeft, 1.0f);
        voice.rightPeak = std::min(peakRight, 1.0f);
    }
}

} // namespace

float MixerVoice::targetLeft() const {
    return static_cast<float>(volume * (pan > 0.0 ? 1.0 - pan : 1.0));
}

float MixerVoice::targetRight() const {
    return static_cast<float>(volume * (pan < 0.0 ? 1.0 + pan : 1.0));
}

AudioMixer& AudioMixer::instance() {
    static AudioMixer mixer;
    return mixer;
}

AudioMixer::AudioMixer() {
    // The callback must never grow these: it only removes.
    _voices.reserve(MAX_CHANNELS);
    _channels.reserve(MAX_CHANNELS);
    _completed.reserve(MAX_CHANNELS);
    _kept.reserve(KEPT_CHANNELS);
    _limiterRelease = 1.0 - std::exp(-1.0 / (LIMITER_RELEASE_SECONDS * SAMPLE_RATE));
}

AudioMixer::~AudioMixer() {
    closeDevice();
}

bool AudioMixer::openDevice() {
    if (_device != 0) return true;
    if (_mode != Mode::DEVICE) return false;
    _triedDevice = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = deviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Any difference in format is converted by SDL, so the callback always sees our format.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) return false;
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioMixer::closeDevice() {
    if (_device == 0) return;
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_CloseAudioDevice(_device);
    _device = 0;
}

void AudioMixer::setMode(Mode mode) {
    _mode = mode;
    if (mode != Mode::DEVICE) closeDevice();
    _triedDevice = false;
    _lastPumpMs = -1;
}

void AudioMixer::deviceCallback(void* userdata, std::uint8_t* stream, int length) {
    auto* mixer = static_cast<AudioMixer*>(userdata);
    const int frames = length / static_cast<int>(2 * sizeof(float));
    if (frames <= 0) return;
    std::lock_guard<std::mutex> guard(mixer->_mutex);
    // The device keeps time: whatever the mode, its thread never waits for a decoder.
    mixer->mixLocked(reinterpret_cast<float*>(stream), frames, false);
}

void AudioMixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> guard(_mutex);
    mixLocked(out, frames, _mode == Mode::MANUAL);
}

void AudioMixer::mixLocked(float* out, int frames, bool offline) {
    // Without `out` playback only advances: the clock's silent stand-in for a device.
    if (out) std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    for (std::size_t i = 0; i < _voices.size();) {
        MixerVoice& voice = *_voices[i];
        runVoice(voice, out, frames, offline);
        if (voice.finished) {
            voice.leftPeak = 0.0f;
            voice.rightPeak = 0.0f;
            _voices.erase(_voices.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (out) limit(out, frames);
}

void AudioMixer::limit(float* out, int frames) {
    double gain = _limiterGain;
    for (int i = 0; i < frames; ++i) {
        float& left = out[i * 2];
        float& right = out[i * 2 + 1];
        if (gain < 1.0) {
            gain += (1.0 - gain) * _limiterRelease;
            if (gain > 0.99999) gain = 1.0;
        }
        const double peak = std::max(std::fabs(left), std::fabs(right));
        if (peak * gain > LIMIT) gain = LIMIT / peak;
        if (gain < 1.0) {
            left = static_cast<float>(left * gain);
            right = static_cast<float>(right * gain);
        }
    }
    _limiterGain = gain;
}

void AudioMixer::pumpEvents() {
    pumpEvents(static_cast<std::int64_t>(SDL_GetTicks64()));
}

void AudioMixer::pumpEvents(std::int64_t nowMs) {
    {
        std::lock_guard<std::mutex> guard(_mutex);
        if (_device == 0 && _mode != Mode::MANUAL && _lastPumpMs >= 0 && nowMs > _lastPumpMs) {
            // No device pulls samples, so the clock moves playback: positions and completions still hold.
            _pendingFrames += static_cast<double>(nowMs - _lastPumpMs) * SAMPLE_RATE / 1000.0;
            int frames = static_cast<int>(std::min(_pendingFrames, 1e9));
            _pendingFrames -= frames;
            if (frames > 0) mixLocked(nullptr, frames, false);
        }
        _lastPumpMs = nowMs;
        for (std::size_t i = 0; i < _channels.size();) {
            if (_channels[i]->voice()->finished) {
                _completed.push_back(_channels[i]);
                _channels.erase(_channels.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    // A listener may start sounds (a loop restarting) but never pumps events itself.
    for (std::size_t i = 0; i < _completed.size(); ++i) {
        reportFailure(*_completed[i]);
        _completed[i]->dispatchComplete();
    }
    _completed.clear();
    releaseIdleChannels();
}

std::shared_ptr<SoundChannel> AudioMixer::reusableChannel() {
    for (auto& channel : _kept) {
        // Held only here: not playing (the playing list holds it), and nobody outside can reach it.
        if (channel.use_count() != 1) continue;
        channel->removeAllEventListeners();
        // Out of the callback's list since it ended or was stopped, so it is the main thread's alone.
        *channel->voice() = MixerVoice{};
        return channel;
    }
    return nullptr;
}

void AudioMixer::releaseIdleChannels() {
    for (auto& channel : _kept) {
        if (channel.use_count() != 1 || !channel->voice()->data) continue;
        channel->removeAllEventListeners();
        channel->voice()->data.reset();
    }
}

std::shared_ptr<SoundChannel> AudioMixer::start(std::shared_ptr<const SoundData> data, double startFrame,
                                                int loops, const SoundTransform& transform) {
    if (!data || data->frames() == 0 || (!data->rateLater && data->rate <= 0)) return nullptr;
    if (_device != 0 &&
        (!SDL_WasInit(SDL_INIT_AUDIO) || SDL_GetAudioDeviceStatus(_device) != SDL_AUDIO_PLAYING)) {
        // SDL was shut down and started again under us (a new application): the old device is gone.
        _device = 0;
        _triedDevice = false;
    }
    if (_mode == Mode::DEVICE && !_triedDevice) openDevice();
    if (static_cast<int>(_channels.size()) >= MAX_CHANNELS) return nullptr;
    std::shared_ptr<SoundChannel> channel = reusableChannel();
    if (!channel) {
        channel = std::make_shared<SoundChannel>(*this, std::make_shared<MixerVoice>());
        // Past the room kept, a channel is made for its play alone and goes when its last holder lets go.
        if (static_cast<int>(_kept.size()) < KEPT_CHANNELS) _kept.push_back(channel);
    }
    const std::shared_ptr<MixerVoice>& voice = channel->voice();
    voice->data = std::move(data);
    voice->position = startFrame;
    voice->startFrame = startFrame;
    voice->loopsLeft = loops;
    channel->set_soundTransform(transform);
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // A new sound starts at its own level; only later changes glide.
        voice->gainLeft = voice->targetLeft();
        voice->gainRight = voice->targetRight();
        _voices.push_back(voice);
    }
    _channels.push_back(channel);
    return channel;
}

void AudioMixer::keepChannels(int count) {
    // Channels made by plays before have room for as many listeners as they were given, maybe none.
    for (auto& channel : _kept)
        channel->reserveListeners(1);
    while (static_cast<int>(_kept.size()) < std::min(count, KEPT_CHANNELS)) {
        auto channel = std::make_shared<SoundChannel>(*this, std::make_shared<MixerVoice>());
        channel->reserveListeners(1);
        _kept.push_back(std::move(channel));
    }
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
            reportFailure(channel);
            _channels.erase(_channels.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

void AudioMixer::reportFailure(const SoundChannel& channel) {
    const std::shared_ptr<const SoundData>& data = channel.voice()->data;
    // A stream's reason is written before its end is published, and not read before.
    if (!data || !data->decoder || data->frames() == SIZE_MAX || data->failure.empty()) return;
    Trace::trace(data->failure);
}

void AudioMixer::stopAll() {
    {
        std::lock_guard<std::mutex> guard(_mutex);
        for (auto& voice : _voices)
            voice->stopped = true;
        _voices.clear();
        _limiterGain = 1.0;
    }
    for (auto& channel : _channels)
        channel->voice()->stopped = true;
    _channels.clear();
    releaseIdleChannels();
}

int AudioMixer::playingCount() const {
    return static_cast<int>(_channels.size());
}

} // namespace platform
