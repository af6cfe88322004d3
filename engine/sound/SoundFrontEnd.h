#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Sound;
}

namespace feather {

class FeSound;

// The engine's sound services (`FeG::sound`): the music slot, a list of reusable sounds, the master
// volume and mute. The game turns the volume tray off, so the volume keys are not read here.
class SoundFrontEnd {
public:
    SoundFrontEnd();
    virtual ~SoundFrontEnd() = default;

    std::shared_ptr<FeSound> music;
    bool soundTrayEnabled = true;
    bool muted = false;
    double volume = 1.0;
    std::vector<std::shared_ptr<FeSound>> list;

    // Reads "volume" and "mute" from the saved record when they are there.
    virtual void loadSavedPrefs();
    virtual void update(double elapsed);
    // Destroys the music and the listed sounds, except persistent ones unless forced.
    virtual void destroy(bool ForceDestroy = false);
    virtual void onFocus();
    virtual void onFocusLost();
    // A sound of the list (a free one is reused) loaded with the given platform sound.
    virtual std::shared_ptr<FeSound> load(const std::shared_ptr<platform::Sound>& sound, double Volume = 1.0,
                                          bool Looped = false, bool AutoDestroy = false,
                                          bool AutoPlay = false, std::function<void()> OnComplete = nullptr);
    // As `load`, by asset id, and played at once.
    virtual std::shared_ptr<FeSound> play(const std::string& assetId, double Volume = 1.0,
                                          bool Looped = false, bool AutoDestroy = true,
                                          std::function<void()> OnComplete = nullptr);

private:
    std::shared_ptr<FeSound> recycle();
};

} // namespace feather
