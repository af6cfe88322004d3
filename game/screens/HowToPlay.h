#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/core/FeTypedGroup.h"
#include "game/core/PlayerSlot.h"

namespace game {

class PlayState;

// Stands in for the how-to-play overlay until the screens exist: it shows nothing and lets the match
// begin on its first update, as a dismissed overlay would.
class HowToPlay : public feather::FeTypedGroup<feather::FeBasic> {
public:
    // `controllers`: the devices the human players use, one instruction picture each.
    HowToPlay(const std::string& mode, const std::set<Controller>& controllers, const std::string& heading,
              const std::shared_ptr<PlayState>& playState);
    ~HowToPlay() override = default;

    std::string mode;
    std::set<Controller> controllers;
    std::string heading;

    void update(double elapsed) override;

private:
    std::weak_ptr<PlayState> _playState;
    bool _started = false;
};

} // namespace game
