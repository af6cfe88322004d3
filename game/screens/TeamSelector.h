#pragma once
#include <cstdint>
#include <string>

#include "game/core/PlayerSlot.h"

namespace game {

// One player's team selector; here only the part that writes its player slot in the registry.
class TeamSelector {
public:
    explicit TeamSelector(std::int32_t playerIndex) : playerIndex(playerIndex) {}

    std::int32_t playerIndex;
    Controller controller = Controller::GAMEPAD;
    Team teamName = Team::YELLOW;
    // 0 until the selector first joins a team.
    std::uint32_t teamColour = 0;
    std::int32_t assetID = 0;

    void setEnabled();
    void setDisabled();
    // Writes the selector's controller, team colour, team name and picture variant into its slot.
    void updatePlayerData() const;
};

} // namespace game
