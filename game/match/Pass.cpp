#include "game/match/Pass.h"

#include "game/match/AimLine.h"
#include "game/match/Player.h"

namespace game {

Pass::Pass(Player*, const std::shared_ptr<AimLine>& AimLine) : aimLine(AimLine) {}
Pass::~Pass() = default;

void Pass::charge() {
    charging = true;
}
void Pass::start() {}
void Pass::update(double) {}

} // namespace game
