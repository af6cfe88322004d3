#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/FeTypedGroup.h"
#include "engine/sound/FeSoundSource.h"

namespace platform {
class Sound;
}

namespace feather {

class FeSound;
class FeSoundGroup;

// The engine's sound services (`FeG::sound`): the music slot, a list of reusable sounds, two default
// groups, the master volume and mute with the keys that change them (each acting when released), and
// the switch of the volume tray.
class SoundFrontEnd {
public:
    SoundFrontEnd();
    virtual ~SoundFrontEnd() = default;
    SoundFrontEnd(const SoundFrontEnd&) = delete;
    SoundFrontEnd& operator=(const SoundFrontEnd&) = delete;

    std::shared_ptr<FeSound> music;
    bool muted = false;
    // Told the effective volume (0 when muted) when the volume or the mute changes through set_volume or
    // toggleMuted.
    std::function<void(double)> volumeHandler;
    std::vector<int> volumeUpKeys;
    std::vector<int> volumeDownKeys;
    std::vector<int> muteKeys;
    bool soundTrayEnabled = true;
    std::shared_ptr<FeSoundGroup> defaultMusicGroup;
    std::shared_ptr<FeSoundGroup> defaultSoundGroup;
    // The reusable sounds, in the order they were first made; it only grows, and a sound that no longer
    // exists is taken again by the next play, load or stream.
    std::shared_ptr<FeTypedGroup<FeSound>> list;
    // Written through set_volume.
    double volume = 1.0;

    // The music slot gets the sound, played in `Group` (the default music group when none).
    virtual void playMusic(const FeSoundSource& Music, double Volume = 1.0, bool Looped = true,
                           std::shared_ptr<FeSoundGroup> Group = nullptr);
    // A sound of the list loaded from the asset or, without one, streamed from the URL; null when
    // neither is given.
    virtual std::shared_ptr<FeSound> load(const FeSoundSource& EmbeddedSound = {}, double Volume = 1.0,
                                          bool Looped = false, std::shared_ptr<FeSoundGroup> Group = nullptr,
                                          bool AutoDestroy = false, bool AutoPlay = false,
                                          std::optional<std::string> URL = std::nullopt,
                                          std::function<void()> OnComplete = nullptr);
    // The platform sound of an asset id through the asset library's cache, or null. No file is read
    // here: a sound not read yet is read on the library's own time (its worker), and null until then.
    virtual std::shared_ptr<platform::Sound> cache(const std::string& EmbeddedSound);
    // Every sound the asset library lists enters its cache as its worker reads it.
    virtual void cacheAll();
    // A sound of the list, playing. An asset that names no sound gives a silent sound that does not
    // exist, so it stays free for the next call rather than taking up the list; so does an asset id whose
    // file is still being read (see cache).
    virtual std::shared_ptr<FeSound> play(const FeSoundSource& EmbeddedSound, double Volume = 1.0,
                                          bool Looped = false, std::shared_ptr<FeSoundGroup> Group = nullptr,
                                          bool AutoDestroy = true,
                                          std::function<void()> OnComplete = nullptr);
    virtual std::shared_ptr<FeSound> stream(const std::string& URL, double Volume = 1.0, bool Looped = false,
                                            std::shared_ptr<FeSoundGroup> Group = nullptr,
                                            bool AutoDestroy = true,
                                            std::function<void()> OnComplete = nullptr);
    // Makes sounds ahead, and the mixer channels for them, until `Sounds` can play at once without a play
    // building either: a game that plays up to that many at a time (at most the mixer's channels, as a
    // sound that finds no channel stops existing at once) builds no sound while it plays. The list is
    // left as it is: a play that finds no free sound in it adds one made here.
    void makeRoom(int32_t Sounds);
    virtual void pause();
    virtual void resume();
    // Destroys the music and the listed sounds, except persistent ones unless forced; destroyed sounds
    // stay listed for reuse.
    virtual void destroy(bool ForceDestroy = false);
    virtual void toggleMuted();
    virtual void changeVolume(double Amount);
    virtual void showSoundTray();
    virtual void update(double elapsed);
    virtual void onFocusLost();
    virtual void onFocus();
    // Reads "volume" and "mute" from the saved record when they hold values of their kind.
    virtual void loadSavedPrefs();
    // Clamped to 0 ... 1; returns the volume as stored. Playing sounds hear it at their next update.
    virtual double set_volume(double Volume);

private:
    std::shared_ptr<FeSound> takeSound(bool Revive);
    // Sounds made by makeRoom and never handed out, each as new as one a play would make.
    std::vector<std::shared_ptr<FeSound>> _spares;
};

} // namespace feather
