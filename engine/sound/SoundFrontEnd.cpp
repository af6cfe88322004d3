#include "engine/sound/SoundFrontEnd.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FeG.h"
#include "engine/core/FeSave.h"
#include "engine/sound/FeSound.h"

namespace feather {

SoundFrontEnd::SoundFrontEnd() {
    loadSavedPrefs();
}

void SoundFrontEnd::loadSavedPrefs() {
    if (!FeG::save || !FeG::save->data || !FeG::save->data->is_object()) return;
    const auto& data = *FeG::save->data;
    auto v = data.find("volume");
    // The record is a file the player can edit: a volume outside 0 ... 1 is brought inside, and one
    // that is not a number at all (NaN included) leaves the default.
    if (v != data.end() && v->is_number()) {
        const double saved = v->get<double>();
        if (!std::isnan(saved)) volume = std::clamp(saved, 0.0, 1.0);
    }
    auto m = data.find("mute");
    if (m != data.end() && m->is_boolean()) muted = m->get<bool>();
}

void SoundFrontEnd::update(double elapsed) {
    if (music && music->active) music->update(elapsed);
    // Sounds may start or end others from their callbacks: walk by index, re-reading the length.
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto sound = list[i];
        if (sound && sound->exists && sound->active) sound->update(elapsed);
    }
}

void SoundFrontEnd::destroy(bool ForceDestroy) {
    if (music && (ForceDestroy || !music->persist)) {
        music->destroy();
        music.reset();
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto sound = list[i];
        if (sound && (ForceDestroy || !sound->persist)) sound->destroy();
    }
}

void SoundFrontEnd::onFocus() {
    if (music) music->onFocus();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] && list[i]->exists) list[i]->onFocus();
    }
}

void SoundFrontEnd::onFocusLost() {
    if (music) music->onFocusLost();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] && list[i]->exists) list[i]->onFocusLost();
    }
}

std::shared_ptr<FeSound> SoundFrontEnd::recycle() {
    for (auto& sound : list) {
        if (sound && !sound->exists) return sound;
    }
    auto sound = std::make_shared<FeSound>();
    list.push_back(sound);
    return sound;
}

std::shared_ptr<FeSound> SoundFrontEnd::load(const std::shared_ptr<platform::Sound>& sound, double Volume,
                                             bool Looped, bool AutoDestroy, bool AutoPlay,
                                             std::function<void()> OnComplete) {
    auto result = recycle();
    result->loadEmbedded(sound, Looped, AutoDestroy, std::move(OnComplete));
    result->set_volume(Volume);
    if (AutoPlay) result->play();
    return result;
}

std::shared_ptr<FeSound> SoundFrontEnd::play(const std::string& assetId, double Volume, bool Looped,
                                             bool AutoDestroy, std::function<void()> OnComplete) {
    auto result = recycle();
    result->loadEmbedded(assetId, Looped, AutoDestroy, std::move(OnComplete));
    result->set_volume(Volume);
    result->play();
    return result;
}

} // namespace feather
