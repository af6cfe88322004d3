#include "engine/sound/FeSound.h"

#include <algorithm>

#include "engine/core/FeG.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/NumTween.h"
#include "platform/Assets.h"
#include "platform/Sound.h"
#include "platform/SoundChannel.h"

namespace feather {

FeSound::FeSound() {
    reset();
}

FeSound::~FeSound() {
    // The mixer may still hold the channel; its listener must not outlive this object.
    if (_channel && _completeListener)
        _channel->removeEventListener(platform::SoundChannel::SOUND_COMPLETE, _completeListener);
}

void FeSound::reset() {
    destroy();
    clearDestroyed();
    x = 0.0;
    y = 0.0;
    amplitude = amplitudeLeft = amplitudeRight = 0.0;
    autoDestroy = false;
    looped = false;
    loopTime = 0.0;
    endTime = 0.0;
    _transform = std::make_shared<platform::SoundTransform>(1.0, 0.0);
    _paused = false;
    _volume = 1.0;
    _time = 0.0;
    _volumeAdjust = 1.0;
    visible = false;
}

void FeSound::destroy() {
    _transform.reset();
    exists = false;
    active = false;
    stopChannel();
    _sound.reset();
    onComplete = nullptr;
    FeBasic::destroy();
}

void FeSound::stopChannel() {
    if (!_channel) return;
    if (_completeListener)
        _channel->removeEventListener(platform::SoundChannel::SOUND_COMPLETE, _completeListener);
    _completeListener = 0;
    _channel->stop();
    _channel.reset();
}

void FeSound::kill() {
    FeBasic::kill();
    cleanup(false);
}

FeSound* FeSound::loadEmbedded(const std::string& assetId, bool Looped, bool AutoDestroy,
                               std::function<void()> OnComplete) {
    cleanup(true);
    if (platform::Assets::exists(assetId, platform::AssetType::SOUND)) {
        _sound = platform::Assets::getSound(assetId);
    } else if (platform::Assets::exists(assetId, platform::AssetType::MUSIC)) {
        _sound = platform::Assets::getMusic(assetId);
    }
    return init(Looped, AutoDestroy, std::move(OnComplete));
}

FeSound* FeSound::loadEmbedded(const std::shared_ptr<platform::Sound>& sound, bool Looped, bool AutoDestroy,
                               std::function<void()> OnComplete) {
    if (!sound) return this;
    cleanup(true);
    _sound = sound;
    return init(Looped, AutoDestroy, std::move(OnComplete));
}

FeSound* FeSound::init(bool Looped, bool AutoDestroy, std::function<void()> OnComplete) {
    looped = Looped;
    autoDestroy = AutoDestroy;
    onComplete = std::move(OnComplete);
    updateTransform();
    exists = true;
    _length = _sound ? _sound->get_length() : 0.0;
    endTime = _length;
    return this;
}

FeSound* FeSound::play(bool ForceRestart, double StartTime, std::optional<double> EndTime) {
    if (!exists) return this;
    if (ForceRestart) {
        cleanup(false, true);
    } else if (_channel) {
        return this;
    }
    if (_paused) {
        resume();
    } else {
        startSound(StartTime);
    }
    endTime = EndTime;
    return this;
}

FeSound* FeSound::resume() {
    if (_paused) startSound(_time);
    return this;
}

FeSound* FeSound::pause() {
    if (!_channel) return this;
    _time = _channel->get_position();
    _paused = true;
    cleanup(false, false);
    return this;
}

FeSound* FeSound::stop() {
    cleanup(autoDestroy, true);
    return this;
}

void FeSound::updateTransform() {
    if (!_transform) return;
    double master = 1.0;
    if (FeG::sound) master = FeG::sound->muted ? 0.0 : FeG::sound->volume;
    _transform->volume = master * _volume * _volumeAdjust;
    if (_channel) _channel->set_soundTransform(*_transform);
}

void FeSound::startSound(double StartTime) {
    if (!_sound) return;
    _time = StartTime;
    _paused = false;
    platform::SoundTransform transform = _transform ? *_transform : platform::SoundTransform();
    _channel = _sound->play(_time, 0, &transform);
    if (_channel) {
        _channel->set_pitch(_pitch);
        // A weak reference: the mixer holds the channel and the channel its listeners, so a strong one
        // would keep a dropped sound alive until the channel ends.
        std::weak_ptr<FeBasic> weak = weak_from_this();
        FeSound* self = this;
        _completeListener = _channel->addEventListener(platform::SoundChannel::SOUND_COMPLETE,
                                                       [weak, self](platform::Event&) {
                                                           if (auto keep = weak.lock()) self->stopped();
                                                       });
        active = true;
    } else {
        exists = false;
        active = false;
    }
}

void FeSound::stopped() {
    if (onComplete) {
        auto callback = onComplete;
        callback();
    }
    if (looped) {
        cleanup(false, true);
        play(false, loopTime, endTime);
    } else {
        cleanup(autoDestroy, true);
    }
}

void FeSound::cleanup(bool destroySound, bool resetPosition) {
    if (destroySound) {
        reset();
        return;
    }
    stopChannel();
    active = false;
    if (resetPosition) {
        _time = 0.0;
        _paused = false;
    }
}

void FeSound::update(double) {
    if (!_channel) return;
    _time = _channel->get_position();
    _volumeAdjust = 1.0;
    updateTransform();
    double volume = _transform ? _transform->volume : 0.0;
    if (volume > 0.0) {
        amplitudeLeft = _channel->get_leftPeak() / volume;
        amplitudeRight = _channel->get_rightPeak() / volume;
        amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
    } else {
        amplitudeLeft = amplitudeRight = amplitude = 0.0;
    }
    if (endTime && _time >= *endTime) stopped();
}

void FeSound::onFocus() {
    if (!_alreadyPaused) resume();
}

void FeSound::onFocusLost() {
    _alreadyPaused = _paused;
    pause();
}

FeSound* FeSound::fadeOut(double Duration, double To, FeTweenCallback OnComplete) {
    startFade(get_volume(), To, Duration, std::move(OnComplete));
    return this;
}

FeSound* FeSound::fadeIn(double Duration, double From, double To, FeTweenCallback OnComplete) {
    if (!get_playing()) play();
    startFade(From, To, Duration, std::move(OnComplete));
    return this;
}

void FeSound::startFade(double From, double To, double Duration, FeTweenCallback OnComplete) {
    if (fadeTween != nullptr) fadeTween->cancel();
    FeTweenOptions options;
    options.onComplete = std::move(OnComplete);
    // Weak: the sound holds its tween, so a strong reference back would keep both alive for ever.
    std::weak_ptr<FeBasic> weak = weak_from_this();
    fadeTween = FeTween::num(From, To, Duration, options, [weak](double value) {
        if (std::shared_ptr<FeBasic> self = weak.lock())
            static_cast<FeSound*>(self.get())->volumeTween(value);
    });
    fadeTween->bindTo(shared_from_this());
}

void FeSound::volumeTween(double Volume) {
    set_volume(Volume);
}

double FeSound::set_volume(double Volume) {
    _volume = std::clamp(Volume, 0.0, 1.0);
    updateTransform();
    return Volume;
}

double FeSound::set_pitch(double Pitch) {
    if (_channel) _channel->set_pitch(Pitch);
    _pitch = Pitch;
    return Pitch;
}

double FeSound::set_pan(double Pan) {
    if (_transform) _transform->pan = Pan;
    return Pan;
}

double FeSound::set_time(double Time) {
    if (_channel) {
        cleanup(false, true);
        startSound(Time);
    }
    _time = Time;
    return Time;
}

} // namespace feather
