#include "game/core/Reg.h"

namespace game {

void Reg::initPlayers() {
    for (int slot = 0; slot < 4; ++slot) {
        StringMap player;
        player["controller"] = "gamepad";
        player["gamepadID"] = std::to_string(slot);
        // The picture variant pairs slots 0,1 and 2,3: the slot number AND 2, not modulo 2.
        player["assetID"] = std::to_string(slot & 2);
        player["teamColour"] = "none";
        player["teamName"] = "none";
        player["birdType"] = "10player";
        playersData.push_back(std::move(player));
    }
}

void Reg::resetPlayers() {
    for (auto& player : playersData) {
        player["controller"] = "gamepad";
        player["teamColour"] = "none";
        player["teamName"] = "none";
    }
}

} // namespace game
