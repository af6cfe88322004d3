#pragma once
#include "platform/display/EventDispatcher.h"
#include "platform/sound/SoundTransform.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class AudioMixer;
struct MixerVoice;

// One play of a Sound. The mixer keeps a playing channel alive until it ends or is stopped, so a
// caller may drop its reference and still hear the sound and receive "soundComplete".
class SoundChannel : public EventDispatcher, public std::enable_shared_from_this<SoundChannel> {
public:
    static inline const std::string SOUND_COMPLETE = "soundComplete";

    SoundChannel(AudioMixer& mixer, std::shared_ptr<MixerVoice> voice);
    ~SoundChannel() override;
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // Milliseconds into the sound, including the restarts of a looping play.
    double get_position() const;
    // Peak level (0..1) of the last mixed block, after volume and balance.
    double get_leftPeak() const;
    double get_rightPeak() const;
    SoundTransform get_soundTransform() const;
    SoundTransform set_soundTransform(const SoundTransform& transform);
    // Playback rate: 1 is normal, 2 an octave up; values at or below 0 are taken as 1.
    double get_pitch() const;
    double set_pitch(double pitch);
    // Ends the play at once; no "soundComplete" follows.
    void stop();
    bool isPlaying() const;

    // Dispatches "soundComplete"; called on the main thread by AudioMixer::pumpEvents.
    void dispatchComplete();
    const std::shared_ptr<MixerVoice>& voice() const { return _voice; }

private:
    AudioMixer* _mixer;
    std::shared_ptr<MixerVoice> _voice;
};

} // namespace platform
