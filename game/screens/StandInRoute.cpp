#include "game/screens/StandInRoute.h"

#include <string>
#include <vector>

#include "engine/core/FeG.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "game/match/PlayState.h"
#include "game/match/TrainingPlayState.h"
#include "platform/Application.h"
#include "shell/Reg.h"

namespace game {

namespace {

void fillSlot(Reg::StringMap& slot, int index, const std::string& controller, int gamepadID) {
    const bool yellow = index % 2 == 0;
    slot["enabled"] = "true";
    slot["controller"] = controller;
    slot["gamepadID"] = std::to_string(gamepadID);
    slot["teamName"] = yellow ? "yellow" : "pink";
    // The registry's colours as the slots store them: the 32-bit value read as signed, in decimal.
    slot["teamColour"] = std::to_string(static_cast<int32_t>(yellow ? Reg::yellow : Reg::pink));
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
        auto& slot = Reg::playersData[i];
        const bool yellow = i % 2 == 0;
        slot["enabled"] = "true";
        slot["controller"] = "ai";
        slot["teamName"] = yellow ? "yellow" : "pink";
        slot["teamColour"] = std::to_string(static_cast<int32_t>(yellow ? Reg::yellow : Reg::pink));
    }
}

} // namespace

void fillStandInPlayerSlots() {
    if (Reg::playersData.empty()) Reg::initPlayers();
    if (Reg::playersData.empty()) return;
    for (auto& slot : Reg::playersData)
        slot["enabled"] = "false";
    fillSlot(Reg::playersData[0], 0, "keyboard", 0);
    // Connected pads by pad number, the number a bird looks its pad up by; a hole left by an unplugged
    // pad is no player.
    std::vector<int> pads;
    if (feather::FeG::gamepads) {
        const auto& connected = feather::FeG::gamepads->_activeGamepads;
        for (std::size_t n = 0; n < connected.size(); ++n)
            if (connected[n]) pads.push_back(static_cast<int>(n));
    }
    for (std::size_t i = 0; i < pads.size() && i + 1 < Reg::playersData.size(); ++i)
        fillSlot(Reg::playersData[i + 1], static_cast<int>(i + 1), "gamepad", pads[i]);
}

void fillStandInCareerSlots() {
    fillStandInPlayerSlots();
    for (auto& slot : Reg::playersData) {
        if (slot["enabled"] != "true") continue;
        slot["teamName"] = "yellow";
        slot["teamColour"] = std::to_string(static_cast<int32_t>(Reg::yellow));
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
