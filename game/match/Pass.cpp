#include "game/match/Pass.h"

#include "engine/core/FeG.h"
#include "engine/math/FeAngle.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "game/match/AimLine.h"
#include "game/match/Item.h"
#include "game/match/MatchSound.h"
#include "game/match/Player.h"
#include "game/match/Tackle.h"

namespace game {

Pass::Pass(Player* Player, const std::shared_ptr<AimLine>& AimLine) : _bird(Player), aimLine(AimLine) {
    if (Player != nullptr) player = std::static_pointer_cast<game::Player>(Player->weak_from_this().lock());
}

Pass::~Pass() = default;

void Pass::charge() {
    charging = true;
    if (_bird != nullptr) _bird->setSlowed(true);
    if (auto line = aimLine.lock()) line->enable();
}

void Pass::update(double) {
    if (!charging) return;
    if (passPower < passPowerMax) {
        passPower += passPowerMax / 45;
        if (passPowerMax / 45 > 0.1) MatchSound::play("chargeShot", 0.25);
    }
    if (passPower < passPowerMax / 5) passPower = passPowerMax / 5;
    if (auto line = aimLine.lock(); line != nullptr && _bird != nullptr)
        line->updateGraphics(passPower, passPowerMultiplier, *_bird);
}

void Pass::start() {
    // Every caller is meant to check that the bird carries something; one that does not gets no throw.
    if (_bird == nullptr || _bird->carrying == nullptr) return;
    Player& bird = *_bird;
    feather::FePoint* v =
        feather::FeAngle::getCartesianCoords(passPower * passPowerMultiplier, bird.angle - 90);
    std::shared_ptr<Item> item = bird.carrying;
    item->velocity->set_x(v->x + bird.velocity->x * 0.5);
    item->velocity->set_y(v->y + bird.velocity->y * 0.5);
    v->put();
    item->setPosition(bird.x, bird.y);
    item->removeOwner();
    bird.drop();
    if (bird.tackle != nullptr) bird.tackle->resetEnergy();
    bird.setSlowed(false);
    passPower = passPowerMin;
    charging = false;
    if (auto line = aimLine.lock()) line->disable();
    MatchSound::play("pass");
}

} // namespace game
