/*
 * Reads and changes one mixer voice on behalf of its channel. The channel keeps no playback state
 * of its own: getters and setters work on the shared voice while holding the mixer's lock, and
 * stopping is passed to the mixer.
 */
#include "platform/sound/SoundChannel.h"

#include "platform/sound/AudioMixer.h"
#include "platform/sound/SoundDecoder.h"

#include <cmath>

namespace platform {

SoundChannel::SoundChannel(AudioMixer& mixer, std::shared_ptr<MixerVoice> voice)
    : _mixer(&mixer), _voice(std::move(voice)) {}

SoundChannel::~SoundChannel() = default;

double SoundChannel::get_position() const {
    std::lock_guard<std::mutex> guard(_mixer->lock());
    const SoundData& data = *_voice->data;
    // The decoding thread sets a web stream's rate before it publishes the first frames, so until
    // then the start offset is reported and the rate is left unread.
    if (data.rateLater && data.readyFrames() == 0) return data.startMs;
    // At 44100 Hz, 44100 looped frames plus position 22050 give 1500 ms.
    return (_voice->loopedFrames + _voice->position) * 1000.0 / data.rate;
}

double SoundChannel::get_leftPeak() const {
    std::lock_guard<std::mutex> guard(_mixer->lock());
    return _voice->leftPeak;
}

double SoundChannel::get_rightPeak() const {
    std::lock_guard<std::mutex> guard(_mixer->lock());
    return _voice->rightPeak;
}

SoundTransform SoundChannel::get_soundTransform() const {
    std::lock_guard<std::mutex> guard(_mixer->lock());
    return SoundTransform(_voice->volume, _voice->pan);
}

SoundTransform SoundChannel::set_soundTransform(const SoundTransform& transform) {
    std::lock_guard<std::mutex> guard(_mixer->lock());
    // NaN, infinite and negative volumes become silence; there is no upper limit.
    _voice->volume = std::isfinite(transform.volume) && transform.volume > 0.0 ? transform.volume : 0.0;
    _voice->pan = std::isfinite(transform.pan) ? std::fmax(-1.0, std::fmin(1.0, transform.pan)) : 0.0;
    // Returns the argument unclamped: after a pan of 3, the getter gives 1.
    return transform;
}

double SoundChannel::get_pitch() const {
    std::lock_guard<std::mutex> guard(_mixer->lock());
    return _voice->pitch;
}

double SoundChannel::set_pitch(double pitch) {
    std::lock_guard<std::mutex> guard(_mixer->lock());
    _voice->pitch = std::isfinite(pitch) && pitch > 0.0 ? pitch : 1.0;
    return pitch;
}

void SoundChannel::stop() {
    _mixer->stop(*this);
}

bool SoundChannel::isPlaying() const {
    std::lock_guard<std::mutex> guard(_mixer->lock());
    return !_voice->finished && !_voice->stopped;
}

void SoundChannel::dispatchComplete() {
    // A listener may drop the last outside reference to this channel; keep it alive for the dispatch.
    auto self = shared_from_this();
    Event event(SOUND_COMPLETE);
    // Takes no lock here, since listeners may call getters that lock the non-recursive mutex.
    dispatchEvent(event);
}

} // namespace platform
