#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/base/FeBasic.h"
#include "engine/sound/FeSoundSource.h"
#include "engine/tweens/FeTweenOptions.h"
#include "platform/display/EventDispatcher.h"
#include "platform/files/AssetType.h"
#include "platform/sound/SoundTransform.h"

namespace platform {
class Sound;
class SoundChannel;
} // namespace platform

namespace feather {

class FeObject;
class FeSoundGroup;
class NumTween;

// One sound effect or music track over a platform sound: restarts a loop from `loopTime`, ends at
// `endTime`, pauses and resumes at the same position, fades, grows quieter (and moves to one side) with
// its distance from a target object, and takes its channel volume from the front end's master volume
// and mute, its group's volume, its own volume and that distance.
class FeSound : public FeBasic {
public:
    FeSound();
    ~FeSound() override;

    double x = 0.0;
    double y = 0.0;
    bool persist = false;
    // Song name and artist from a streamed sound's tags; the platform reports none, so they stay empty.
    std::optional<std::string> name;
    std::optional<std::string> artist;
    double amplitude = 0.0;
    double amplitudeLeft = 0.0;
    double amplitudeRight = 0.0;
    bool autoDestroy = false;
    std::function<void()> onComplete;
    // Written through set_group, which keeps the group's list in step.
    std::shared_ptr<FeSoundGroup> group;
    bool looped = false;
    double loopTime = 0.0;
    // Empty: the sound plays to the platform's end of it.
    std::optional<double> endTime = 0.0;
    // The number tween of the current or last fade; the next fade cancels it.
    std::shared_ptr<NumTween> fadeTween;

    std::shared_ptr<platform::Sound> _sound;
    std::shared_ptr<platform::SoundChannel> _channel;
    // Empty once destroyed.
    std::optional<platform::SoundTransform> _transform;
    bool _paused = false;
    double _volume = 1.0;
    double _time = 0.0;
    double _length = 0.0;
    double _pitch = 1.0;
    double _volumeAdjust = 1.0;
    // The listener of proximity; not kept alive by the sound.
    std::weak_ptr<FeObject> _target;
    double _radius = 0.0;
    bool _proximityPan = false;
    bool _alreadyPaused = false;

    void destroy() override;
    void kill() override;
    void update(double elapsed) override;
    std::string toString() override;

    virtual void reset();
    // An asset id that the asset library knows neither as a sound nor as music loads nothing: the sound
    // exists but stays silent. An empty source leaves the sound as it is. A sound whose file the asset
    // library is still reading (the frame thread never reads one) is taken when it comes: until then the
    // sound's length is 0, and a play asked for meanwhile starts, at its start position, when it comes.
    // One whose file gives no sound stays silent.
    virtual FeSound* loadEmbedded(const FeSoundSource& EmbeddedSound, bool Looped = false,
                                  bool AutoDestroy = false, std::function<void()> OnComplete = nullptr);
    // A file path or an http or https address, read again at every play while it plays; nothing here
    // waits for the network. An address that gives no sound leaves it silent (the platform logs why).
    virtual FeSound* loadStream(const std::string& SoundURL, bool Looped = false, bool AutoDestroy = false,
                                std::function<void()> OnComplete = nullptr);
    virtual FeSound* init(bool Looped = false, bool AutoDestroy = false,
                          std::function<void()> OnComplete = nullptr);
    // From then on each update sets the proximity factor (and, with Pan, the balance) from the
    // target's distance to (X, Y) within Radius.
    virtual FeSound* proximity(double X, double Y, const std::shared_ptr<FeObject>& TargetObject,
                               double Radius, bool Pan = true);
    virtual FeSound* play(bool ForceRestart = false, double StartTime = 0.0,
                          std::optional<double> EndTime = std::nullopt);
    virtual FeSound* resume();
    virtual FeSound* pause();
    virtual FeSound* stop();
    // Fades are tweens of the global tween manager that drive volumeTween. They reach the sound only
    // while it is alive (it must be owned by a std::shared_ptr), so a fade never keeps it alive.
    virtual FeSound* fadeOut(double Duration = 1, double To = 0, FeTweenCallback OnComplete = nullptr);
    // Starts playing first when nothing plays.
    virtual FeSound* fadeIn(double Duration = 1, double From = 0, double To = 1,
                            FeTweenCallback OnComplete = nullptr);
    virtual void volumeTween(double Volume);
    virtual double getActualVolume() { return _volume * _volumeAdjust; }
    virtual FeSound* setPosition(double X = 0, double Y = 0);
    virtual void updateTransform();
    virtual void startSound(double StartTime);
    virtual void stopped();
    virtual void cleanup(bool destroySound, bool resetPosition = true);
    virtual void gotID3();
    virtual void onFocus();
    virtual void onFocusLost();
    virtual std::shared_ptr<FeSoundGroup> set_group(const std::shared_ptr<FeSoundGroup>& Group);

    bool get_playing() const { return _channel != nullptr; }
    double get_volume() const { return _volume; }
    double set_volume(double Volume);
    double get_pitch() const { return _pitch; }
    double set_pitch(double Pitch);
    double get_pan() const { return _transform ? _transform->pan : 0.0; }
    double set_pan(double Pan);
    double get_time() const { return _time; }
    double set_time(double Time);
    double get_length() const { return _length; }

private:
    void startFade(double From, double To, double Duration, FeTweenCallback OnComplete);
    // The sound of an asset id: taken at once when the asset library holds it, else when it comes.
    void takeSoundOf(const std::string& id, platform::AssetType type);
    void soundArrived(std::uint64_t load, std::shared_ptr<platform::Sound> sound);
    // Stops the playing channel, if any, and drops its completion listener.
    void stopChannel();

    platform::ListenerId _completeListener = 0;
    // The load of the sound's asset that it waits for (0: none), and where a play asked for meanwhile
    // starts when it comes.
    std::uint64_t _loading = 0;
    std::optional<double> _startWhenLoaded;
};

} // namespace feather
