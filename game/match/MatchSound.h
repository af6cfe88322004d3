#pragma once
#include <functional>
#include <memory>
#include <string>

namespace feather {
class FeSound;
}

namespace game {

// The match's one-shot sounds, played through the engine's sound front end. Tests listen with
// `onPlay` to see which sound ids a match asked for and in what order.
class MatchSound {
public:
    MatchSound() = delete;

    // Plays the asset with the front end's defaults, then sets the returned sound's volume when one is
    // given. Null when there is no sound front end.
    static std::shared_ptr<feather::FeSound> play(const std::string& id, double volume = -1);

    // Has the asset read and decoded into the asset cache on the asset library's worker, so that its
    // first play finds it there and builds nothing. Nothing for an id that names no sound.
    static void preload(const std::string& id);

    static std::function<void(const std::string&)> onPlay;
};

} // namespace game
