#pragma once
#include <cstdint>
#include <string>

namespace game {

// One player's team selector; here only the part that writes its player slot in the registry.
class TeamSelector {
public:
    explicit TeamSelector(std::int32_t playerIndex) : playerIndex(playerIndex) {}

    std::int32_t playerIndex;
    std::string controller = "gamepad";
    std::string teamName = "yellow";
    std::uint32_t teamColour = 0;
    std::int32_t assetID = 0;

    void setEnabled();
    void setDisabled();
    // Writes "controller", "teamColour" (decimal of the signed 32-bit value), "teamName", "assetID".
    void updatePlayerData() const;
};

} // namespace game
