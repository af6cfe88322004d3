#include "game/screens/StandInRoute.h"

#include <string>
#include <vector>

#include "engine/core/FeG.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "game/core/Reg.h"
#include "game/match/PlayState.h"
#include "game/match/TrainingPlayState.h"
#include "platform/Application.h"

namespace game {

namespace {

// The teams alternate by slot: yellow, pink, yellow, pink.
void joinTeam(PlayerSlot& slot, std::size_t index) {
    const bool yellow = index % 2 == 0;
    slot.enabled = true;
    slot.teamName = yellow ? Team::YELLOW : Team::PINK;
    slot.teamColour = yellow ? Reg::yellow : Reg::pink;
}

void fillSlot(PlayerSlot& slot, std::size_t index, Controller controller, int32_t gamepadID) {
    joinTeam(slot, index);
    slot.controller = controller;
    slot.gamepadID = gamepadID;
}

// No pad seen by the engine and none connected (pads present at start-up are reported only with the
// first frame, after the first state is chosen).
bool onlyTheKeyboard() {
    // The manager's "active" pads are those being pressed right now; connected ones are counted here.
    if (feather::FeG::gamepads && feather::FeG::gamepads->get_numActiveGamepads() > 0) return false;
    auto* app = platform::Application::current();
    return app == nullptr || app->gameControllerCount() == 0;
}

// The other three slots become computer birds, a yellow teammate between two pink opponents.
void fillTrainingBots() {
    for (std::size_t i = 1; i < Reg::playersData.size() && i < 4; ++i) {
        joinTeam(Reg::playersData[i], i);
        Reg::playersData[i].controller = Controller::AI;
    }
}

} // namespace

void fillStandInPlayerSlots() {
    if (Reg::playersData.empty()) Reg::initPlayers();
    if (Reg::playersData.empty()) return;
    for (auto& slot : Reg::playersData)
        slot.enabled = false;
    fillSlot(Reg::playersData[0], 0, Controller::KEYBOARD, 0);
    // Connected pads by pad number, the number a bird looks its pad up by; a hole left by an unplugged
    // pad is no player.
    std::vector<int32_t> pads;
    if (feather::FeG::gamepads) {
        const auto& connected = feather::FeG::gamepads->_activeGamepads;
        for (std::size_t n = 0; n < connected.size(); ++n)
            if (connected[n]) pads.push_back(static_cast<int32_t>(n));
    }
    for (std::size_t i = 0; i < pads.size() && i + 1 < Reg::playersData.size(); ++i)
        fillSlot(Reg::playersData[i + 1], i + 1, Controller::GAMEPAD, pads[i]);
}

void fillStandInCareerSlots() {
    fillStandInPlayerSlots();
    for (auto& slot : Reg::playersData) {
        if (!slot.enabled) continue;
        slot.teamName = Team::YELLOW;
        slot.teamColour = Reg::yellow;
    }
}

std::shared_ptr<feather::FeState> nextStateAfterStartOrMatch() {
    fillStandInPlayerSlots();
    // One person alone still gets a game: a training match against computer birds.
    if (onlyTheKeyboard() && !Reg::playersData.empty()) {
        fillTrainingBots();
        return std::make_shared<TrainingPlayState>();
    }
    return std::make_shared<PlayState>();
}

} // namespace game
