#include "game/match/Tackle.h"

#include "game/match/Player.h"

namespace game {

Tackle::Tackle(double MaxTackleSpeed, Player* Player, PlayState*) : maxTackleSpeed(MaxTackleSpeed) {
    (void)Player;
}
Tackle::~Tackle() = default;

void Tackle::playSound() {}
bool Tackle::reflect() {
    return false;
}
void Tackle::resetEnergy() {
    tackleEnergy = tackleEnergyMax;
}
void Tackle::charge() {
    charging = true;
}
void Tackle::start() {}
void Tackle::stop() {
    numTackles = 0;
    tackling = false;
}
void Tackle::cancel() {}
void Tackle::update() {}

} // namespace game
