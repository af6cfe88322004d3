/*
 * Holds the registry's changing state, the slot list and the bot count, and fills or partly resets
 * the slots. The reset registered at the Values stage empties both, after which initPlayers has to
 * run again before slots 0 to 3 can be indexed.
 */
#include "game/core/Reg.h"

#include "engine/core/base/FeStatics.h"

namespace game {

int32_t Reg::numBots = 0;
std::vector<PlayerSlot> Reg::playersData;
const feather::FeStatics::Entry playersReset{feather::FeStatics::Stage::Values, [] {
                                                 Reg::playersData.clear();
                                                 Reg::numBots = 0;
                                             }};

void Reg::initPlayers() {
    for (int32_t slot = 0; slot < 4; ++slot) {
        PlayerSlot player;
        player.controller = Controller::GAMEPAD;
        player.gamepadID = slot;
        // The picture variant pairs slots 0,1 and 2,3: the slot number AND 2, not modulo 2.
        player.assetID = slot & 2;
        playersData.push_back(std::move(player));
    }
}

void Reg::resetPlayers() {
    for (auto& player : playersData) {
        player.controller = Controller::GAMEPAD;
        player.teamColour.reset();
        player.teamName = Team::NONE;
    }
}

} // namespace game
