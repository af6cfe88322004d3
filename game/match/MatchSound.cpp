/*
 * Plays sounds by id and reports each request to an optional listener, which a statics reset
 * removes.
 */
#include "game/match/MatchSound.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeStatics.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "platform/files/Assets.h"

namespace game {

std::function<void(const std::string&)> MatchSound::onPlay;
const feather::FeStatics::Entry matchSoundListenerReset{feather::FeStatics::Stage::Values,
                                                        [] { MatchSound::onPlay = nullptr; }};

std::shared_ptr<feather::FeSound> MatchSound::play(const std::string& id, double volume) {
    // The listener hears the id before the front end is looked for, so requests are seen even
    // where nothing can play.
    if (onPlay) onPlay(id);
    if (!feather::FeG::sound) return nullptr;
    auto sound = feather::FeG::sound->play(id);
    // A negative volume, such as the default -1, leaves the front end's own; 0 is a real volume
    // and is set.
    if (sound && volume >= 0) sound->set_volume(volume);
    return sound;
}

void MatchSound::preload(const std::string& id) {
    // As the sound front end finds a sound: a sound asset first, else music.
    if (platform::Assets::exists(id, platform::AssetType::SOUND))
        platform::Assets::getLoadedSound(id, platform::AssetType::SOUND);
    else if (platform::Assets::exists(id, platform::AssetType::MUSIC))
        platform::Assets::getLoadedSound(id, platform::AssetType::MUSIC);
}

} // namespace game
