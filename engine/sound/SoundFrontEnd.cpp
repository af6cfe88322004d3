#include "engine/sound/SoundFrontEnd.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeGameArea.h"
#include "engine/core/base/FeSave.h"
#include "engine/input/FeInputStatus.h"
#include "engine/input/FeKey.h"
#include "engine/input/FeKeyboard.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/FeSoundGroup.h"
#include "engine/sound/FeSoundTray.h"
#include "platform/files/Assets.h"
#include "platform/sound/AudioMixer.h"
#include "platform/sound/Sound.h"

namespace feather {

namespace {

// The platform sound of an asset id: as a sound, else as music, through the library's cache. The frame
// thread never waits for a file: one not read yet is read on the library's own time and the sound is
// silent until it has come.
std::shared_ptr<platform::Sound> soundOfId(const std::string& id) {
    if (platform::Assets::exists(id, platform::AssetType::SOUND))
        return platform::Assets::getLoadedSound(id, platform::AssetType::SOUND);
    if (platform::Assets::exists(id, platform::AssetType::MUSIC))
        return platform::Assets::getLoadedSound(id, platform::AssetType::MUSIC);
    return nullptr;
}

std::shared_ptr<FeSound> listed(const FeTypedGroup<FeSound>& list, int32_t index) {
    if (!list.members || index < 0 || static_cast<std::size_t>(index) >= list.members->size()) return nullptr;
    return (*list.members)[static_cast<std::size_t>(index)];
}

bool isNothing(const FeSoundSource& source) {
    if (std::holds_alternative<std::monostate>(source)) return true;
    if (auto* sound = std::get_if<std::shared_ptr<platform::Sound>>(&source)) return *sound == nullptr;
    if (auto* made = std::get_if<FeSoundClass>(&source)) return !made->create;
    return false;
}

} // namespace

SoundFrontEnd::SoundFrontEnd()
    : volumeUpKeys{FeKey::PLUS, FeKey::NUMPADPLUS},
      volumeDownKeys{FeKey::MINUS, FeKey::NUMPADMINUS}, muteKeys{FeKey::ZERO, FeKey::NUMPADZERO},
      defaultMusicGroup(std::make_shared<FeSoundGroup>(1.0)),
      defaultSoundGroup(std::make_shared<FeSoundGroup>(1.0)),
      list(std::make_shared<FeTypedGroup<FeSound>>()) {
    loadSavedPrefs();
}

std::shared_ptr<FeSound> SoundFrontEnd::takeSound(bool Revive) {
    return list->recycle(
        {},
        [this] {
            if (_spares.empty()) return std::make_shared<FeSound>();
            auto sound = std::move(_spares.back());
            _spares.pop_back();
            return sound;
        },
        false, Revive);
}

void SoundFrontEnd::playMusic(const FeSoundSource& Music, double Volume, bool Looped,
                              std::shared_ptr<FeSoundGroup> Group) {
    if (music == nullptr) {
        music = std::make_shared<FeSound>();
    } else if (music->active) {
        music->cleanup(music->autoDestroy, true);
    }
    music->loadEmbedded(Music, Looped);
    music->set_volume(Volume);
    music->persist = true;
    music->set_group(Group ? Group : defaultMusicGroup);
    music->play();
}

std::shared_ptr<FeSound> SoundFrontEnd::load(const FeSoundSource& EmbeddedSound, double Volume, bool Looped,
                                             std::shared_ptr<FeSoundGroup> Group, bool AutoDestroy,
                                             bool AutoPlay, std::optional<std::string> URL,
                                             std::function<void()> OnComplete) {
    if (isNothing(EmbeddedSound) && !URL) return nullptr;
    auto sound = takeSound(true);
    if (!isNothing(EmbeddedSound))
        sound->loadEmbedded(EmbeddedSound, Looped, AutoDestroy, std::move(OnComplete));
    else
        sound->loadStream(*URL, Looped, AutoDestroy, std::move(OnComplete));
    sound->set_volume(Volume);
    if (AutoPlay) sound->play();
    sound->set_group(Group ? Group : defaultSoundGroup);
    return sound;
}

std::shared_ptr<platform::Sound> SoundFrontEnd::cache(const std::string& EmbeddedSound) {
    return soundOfId(EmbeddedSound);
}

void SoundFrontEnd::cacheAll() {
    for (const std::string& id : platform::Assets::list(platform::AssetType::SOUND))
        soundOfId(id);
}

std::shared_ptr<FeSound> SoundFrontEnd::play(const FeSoundSource& EmbeddedSound, double Volume, bool Looped,
                                             std::shared_ptr<FeSoundGroup> Group, bool AutoDestroy,
                                             std::function<void()> OnComplete) {
    // An id becomes its platform sound here, so the sound taken from the list gets a sound or nothing.
    const auto* id = std::get_if<std::string>(&EmbeddedSound);
    FeSoundSource resolved;
    if (id) {
        if (auto sound = soundOfId(*id)) resolved = std::move(sound);
    }
    const FeSoundSource& asset = id ? resolved : EmbeddedSound;
    // Nothing to play: hand back a sound that stays non-existing, so it is the one the next play takes
    // again instead of one more sound joining the list for every call.
    const bool nothing = isNothing(asset);
    auto sound = takeSound(!nothing);
    if (!nothing) sound->loadEmbedded(asset, Looped, AutoDestroy, std::move(OnComplete));
    sound->set_volume(Volume);
    sound->set_group(Group ? Group : defaultSoundGroup);
    sound->play();
    return sound;
}

std::shared_ptr<FeSound> SoundFrontEnd::stream(const std::string& URL, double Volume, bool Looped,
                                               std::shared_ptr<FeSoundGroup> Group, bool AutoDestroy,
                                               std::function<void()> OnComplete) {
    return load({}, Volume, Looped, std::move(Group), AutoDestroy, true, URL, std::move(OnComplete));
}

void SoundFrontEnd::makeRoom(int32_t Sounds) {
    int32_t free = 0;
    for (int32_t i = 0; i < list->length; ++i)
        if (auto sound = listed(*list, i); sound && !sound->exists) ++free;
    // The list holds only the sounds plays and loads took: the sounds made here wait beside it, as new as
    // the ones a play would make, and the list has room for them to join it.
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, Sounds - free));
    if (list->members) list->members->reserve(static_cast<std::size_t>(list->length) + wanted);
    while (_spares.size() < wanted)
        _spares.push_back(std::make_shared<FeSound>());
    // A sound joins its group on its first play: the default group has room for every sound not yet in
    // it to join, listed or waiting. The list's sounds stay members once they have joined, so room made by
    // an earlier call already holds them: this total stays where it was when room is made again.
    if (defaultSoundGroup) {
        std::size_t joining = _spares.size();
        for (int32_t i = 0; i < list->length; ++i)
            if (auto sound = listed(*list, i); sound && sound->group != defaultSoundGroup) ++joining;
        defaultSoundGroup->sounds.reserve(defaultSoundGroup->sounds.size() + joining);
    }
    // And the mixer a channel for each, which it would otherwise make for the first play of that many.
    platform::AudioMixer::instance().keepChannels(Sounds);
}

void SoundFrontEnd::pause() {
    if (music && music->exists && music->active) music->pause();
    for (int32_t i = 0; i < list->length; ++i) {
        auto sound = listed(*list, i);
        if (sound && sound->exists && sound->active) sound->pause();
    }
}

void SoundFrontEnd::resume() {
    if (music && music->exists) music->resume();
    for (int32_t i = 0; i < list->length; ++i) {
        auto sound = listed(*list, i);
        if (sound && sound->exists) sound->resume();
    }
}

void SoundFrontEnd::destroy(bool ForceDestroy) {
    if (music && (ForceDestroy || !music->persist)) {
        music->destroy();
        music.reset();
    }
    for (int32_t i = 0; i < list->length; ++i) {
        auto sound = listed(*list, i);
        if (sound && (ForceDestroy || !sound->persist)) sound->destroy();
    }
}

void SoundFrontEnd::toggleMuted() {
    muted = !muted;
    if (volumeHandler) volumeHandler(muted ? 0.0 : volume);
    showSoundTray();
}

void SoundFrontEnd::changeVolume(double Amount) {
    muted = false;
    set_volume(volume + Amount);
    showSoundTray();
}

void SoundFrontEnd::showSoundTray() {
    if (!soundTrayEnabled || !FeG::gameArea || !FeG::gameArea->soundTray) return;
    FeG::gameArea->soundTray->show();
}

void SoundFrontEnd::update(double elapsed) {
    if (music && music->active) music->update(elapsed);
    if (list && list->active) list->update(elapsed);
    if (!FeG::keys) return;
    // On release, and one change a frame: the mute key first, then up, then down.
    if (FeG::keys->checkKeyArrayState(muteKeys, FeInputStatus::JUST_RELEASED))
        toggleMuted();
    else if (FeG::keys->checkKeyArrayState(volumeUpKeys, FeInputStatus::JUST_RELEASED))
        changeVolume(0.1);
    else if (FeG::keys->checkKeyArrayState(volumeDownKeys, FeInputStatus::JUST_RELEASED))
        changeVolume(-0.1);
}

void SoundFrontEnd::onFocusLost() {
    if (music) music->onFocusLost();
    for (int32_t i = 0; i < list->length; ++i) {
        if (auto sound = listed(*list, i)) sound->onFocusLost();
    }
}

void SoundFrontEnd::onFocus() {
    if (music) music->onFocus();
    for (int32_t i = 0; i < list->length; ++i) {
        if (auto sound = listed(*list, i)) sound->onFocus();
    }
}

void SoundFrontEnd::loadSavedPrefs() {
    if (!FeG::save || !FeG::save->data || !FeG::save->data->is_object()) return;
    const auto& data = *FeG::save->data;
    // The record is a file the player can edit: a volume that is no number (NaN included) and a mute
    // that is no Boolean leave the defaults.
    auto v = data.find("volume");
    if (v != data.end() && v->is_number()) {
        const double saved = v->get<double>();
        if (!std::isnan(saved)) set_volume(saved);
    }
    auto m = data.find("mute");
    if (m != data.end() && m->is_boolean()) muted = m->get<bool>();
}

double SoundFrontEnd::set_volume(double Volume) {
    const double clamped = std::isnan(Volume) ? volume : std::clamp(Volume, 0.0, 1.0);
    if (volumeHandler) volumeHandler(muted ? 0.0 : clamped);
    volume = clamped;
    return volume;
}

} // namespace feather
