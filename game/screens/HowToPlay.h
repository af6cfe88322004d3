#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/FeTypedGroup.h"

namespace game {

class PlayState;

// Stands in for the how-to-play overlay until the screens exist: it shows nothing and lets the match
// begin on its first update, as a dismissed overlay would.
class HowToPlay : public feather::FeTypedGroup<feather::FeBasic> {
public:
    HowToPlay(const std::string& mode, const std::map<std::string, bool>& controllers,
              const std::string& heading, const std::shared_ptr<PlayState>& playState);
    ~HowToPlay() override = default;

    std::string mode;
    std::map<std::string, bool> controllers;
    std::string heading;

    void update(double elapsed) override;

private:
    std::weak_ptr<PlayState> _playState;
    bool _started = false;
};

} // namespace game
