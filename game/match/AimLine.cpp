#include "game/match/AimLine.h"

#include "game/match/Player.h"

namespace game {

AimLine::AimLine(uint32_t TeamColour, PlayState*) : feather::FeSprite(0, 0), teamColour(TeamColour) {
    lineStyle.color = TeamColour;
}
AimLine::~AimLine() = default;

void AimLine::disable() {
    set_visible(false);
}
void AimLine::enable() {
    set_visible(true);
}
void AimLine::updateGraphics(double, double, Player&) {}

} // namespace game
