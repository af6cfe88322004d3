#include "game/screens/TeamSelector.h"

#include "game/core/Reg.h"

namespace game {

namespace {

PlayerSlot* slot(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Reg::playersData.size()) return nullptr;
    return &Reg::playersData[static_cast<std::size_t>(index)];
}

} // namespace

void TeamSelector::setEnabled() {
    if (auto* s = slot(playerIndex)) s->enabled = true;
}

void TeamSelector::setDisabled() {
    if (auto* s = slot(playerIndex)) s->enabled = false;
}

void TeamSelector::updatePlayerData() const {
    auto* s = slot(playerIndex);
    if (!s) return;
    s->controller = controller;
    s->teamColour = teamColour;
    s->teamName = teamName;
    s->assetID = assetID;
}

} // namespace game
