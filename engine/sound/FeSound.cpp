#include "engine/sound/FeSound.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/base/FeG.h"
#include "engine/math/FeStringUtil.h"
#include "engine/math/LabelValuePair.h"
#include "engine/objects/FeObject.h"
#include "engine/sound/FeSoundGroup.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/NumTween.h"
#include "platform/files/Assets.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"

namespace feather {

namespace {

// Clamps to lo..hi; a value that is not a number becomes `otherwise`.
double clampOr(double value, double lo, double hi, double otherwise) {
    return std::isnan(value) ? otherwise : std::clamp(value, lo, hi);
}

} // namespace

FeSound::FeSound() {
    _time = 0.0;
    _length = 0.0;
    loopTime = 0.0;
    _pitch = 1.0;
    _volumeAdjust = 1.0;
    _alreadyPaused = false;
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
    name.reset();
    artist.reset();
    amplitude = amplitudeLeft = amplitudeRight = 0.0;
    autoDestroy = false;
    onComplete = nullptr;
    looped = false;
    loopTime = 0.0;
    endTime = 0.0;
    _sound.reset();
    _channel.reset();
    _transform.emplace(1.0, 0.0);
    _paused = false;
    _volume = 1.0;
    _time = 0.0;
    _volumeAdjust = 1.0;
    _target.reset();
    _radius = 0.0;
    _proximityPan = false;
    visible = false;
}

void FeSound::destroy() {
    // A sound still coming is no longer waited for.
    _loading = 0;
    _startWhenLoaded.reset();
    _transform.reset();
    exists = false;
    active = false;
    _target.reset();
    name.reset();
    artist.reset();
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

FeSound* FeSound::loadEmbedded(const FeSoundSource& EmbeddedSound, bool Looped, bool AutoDestroy,
                               std::function<void()> OnComplete) {
    if (std::holds_alternative<std::monostate>(EmbeddedSound)) return this;
    if (auto* given = std::get_if<std::shared_ptr<platform::Sound>>(&EmbeddedSound); given && !*given)
        return this;
    if (auto* made = std::get_if<FeSoundClass>(&EmbeddedSound); made && !made->create) return this;
    cleanup(true);
    if (auto* given = std::get_if<std::shared_ptr<platform::Sound>>(&EmbeddedSound)) {
        _sound = *given;
    } else if (auto* made = std::get_if<FeSoundClass>(&EmbeddedSound)) {
        _sound = made->create();
    } else if (auto* id = std::get_if<std::string>(&EmbeddedSound)) {
        if (platform::Assets::exists(*id, platform::AssetType::SOUND)) {
            takeSoundOf(*id, platform::AssetType::SOUND);
        } else if (platform::Assets::exists(*id, platform::AssetType::MUSIC)) {
            takeSoundOf(*id, platform::AssetType::MUSIC);
        }
    }
    return init(Looped, AutoDestroy, std::move(OnComplete));
}

void FeSound::takeSoundOf(const std::string& id, platform::AssetType type) {
    bool coming = false;
    _sound = platform::Assets::getLoadedSound(id, type, nullptr, &coming);
    if (!coming) return;
    static std::uint64_t loads = 0;
    const std::uint64_t load = ++loads;
    _loading = load;
    // Weak: a sound dropped while its file is read is not kept for it.
    std::weak_ptr<FeBasic> weak = weak_from_this();
    platform::Assets::getLoadedSound(id, type, [weak, load](std::shared_ptr<platform::Sound> sound) {
        if (std::shared_ptr<FeBasic> self = weak.lock())
            static_cast<FeSound*>(self.get())->soundArrived(load, std::move(sound));
    });
}

void FeSound::soundArrived(std::uint64_t load, std::shared_ptr<platform::Sound> sound) {
    if (load != _loading) return;
    _loading = 0;
    const std::optional<double> start = std::exchange(_startWhenLoaded, std::nullopt);
    if (!sound) return;
    _sound = std::move(sound);
    _length = _sound->get_length();
    // What init would have set, had the sound been there; a play asked for since has set its own.
    if (!start && endTime == 0.0) endTime = _length;
    if (start) startSound(*start);
}

FeSound* FeSound::loadStream(const std::string& SoundURL, bool Looped, bool AutoDestroy,
                             std::function<void()> OnComplete) {
    reset();
    _sound = std::make_shared<platform::Sound>();
    // A file that cannot be read leaves a sound without data: it exists, and a play gives no channel. An
    // address is read only as it plays, so its length stays 0 and a play gives a channel that waits.
    _sound->load(SoundURL);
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

FeSound* FeSound::proximity(double X, double Y, const std::shared_ptr<FeObject>& TargetObject, double Radius,
                            bool Pan) {
    x = X;
    y = Y;
    _target = TargetObject;
    _radius = Radius;
    _proximityPan = Pan;
    return this;
}

FeSound* FeSound::setPosition(double X, double Y) {
    x = X;
    y = Y;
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
    // A play still waiting for its sound pauses at its start.
    if (!_channel && _startWhenLoaded) {
        _time = *_startWhenLoaded;
        _paused = true;
        _startWhenLoaded.reset();
        return this;
    }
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
    if (FeG::sound) master = FeG::sound->volume * (FeG::sound->muted ? 0.0 : 1.0);
    // The group keeps whatever volume it was given; one that is no number must not silence or blow up
    // every member.
    double groupVolume = 1.0;
    if (group && std::isfinite(group->volume)) groupVolume = group->volume;
    _transform->volume = groupVolume * master * _volume * _volumeAdjust;
    if (_channel) _channel->set_soundTransform(*_transform);
}

void FeSound::startSound(double StartTime) {
    if (!_sound) {
        // Its file is still being read: the play starts when the sound comes.
        if (_loading) {
            _time = StartTime;
            _paused = false;
            _startWhenLoaded = StartTime;
        }
        return;
    }
    // The listener below points at this sound, so no channel may be left holding one of its own.
    stopChannel();
    _time = StartTime;
    _paused = false;
    platform::SoundTransform transform = _transform ? *_transform : platform::SoundTransform();
    _channel = _sound->play(_time, 0, &transform);
    if (_channel) {
        _channel->set_pitch(_pitch);
        // Only a plain pointer, which the listener's function keeps without building anything: the mixer
        // holds the channel and the channel its listeners, so a strong reference would keep a dropped
        // sound alive until the channel ends, and the destructor takes the listener off before the
        // pointer could dangle. The sound is held while it reacts, as its owner may drop it then.
        FeSound* self = this;
        _completeListener =
            _channel->addEventListener(platform::SoundChannel::SOUND_COMPLETE, [self](platform::Event&) {
                if (auto keep = self->weak_from_this().lock()) self->stopped();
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
    _startWhenLoaded.reset();
    active = false;
    if (resetPosition) {
        _time = 0.0;
        _paused = false;
    }
}

void FeSound::gotID3() {
    // The platform reads no tags from a stream, so there is never anything to take over.
}

void FeSound::update(double) {
    if (!_channel) return;
    _time = _channel->get_position();
    double factor = 1.0;
    if (auto target = _target.lock()) {
        // A radius of 0 hears only a target standing on the sound itself.
        const double distance = std::hypot(target->x - x, target->y - y);
        const double d = distance == 0.0 ? 0.0 : distance / _radius;
        factor = 1.0 - clampOr(d, 0.0, 1.0, 1.0);
        if (_proximityPan && _transform) {
            const double offset = x - target->x;
            _transform->pan = offset == 0.0 ? 0.0 : clampOr(offset / _radius, -1.0, 1.0, 0.0);
        }
    }
    _volumeAdjust = factor;
    updateTransform();
    const double volume = _transform ? _transform->volume : 0.0;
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

std::shared_ptr<FeSoundGroup> FeSound::set_group(const std::shared_ptr<FeSoundGroup>& Group) {
    if (Group == group) return Group;
    // Set before the groups are told, so their calls back here find the sound where it now belongs.
    auto former = group;
    group = Group;
    auto self = std::static_pointer_cast<FeSound>(shared_from_this());
    if (former) former->remove(self);
    if (Group) Group->add(self);
    updateTransform();
    return Group;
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
    _volume = clampOr(Volume, 0.0, 1.0, 0.0);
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

std::string FeSound::toString() {
    return FeStringUtil::getDebugString(
        {LabelValuePair::weak("playing", _channel != nullptr), LabelValuePair::weak("time", _time),
         LabelValuePair::weak("length", _length), LabelValuePair::weak("volume", _volume)});
}

} // namespace feather
