/*
 * Runs a throw in three stages: charge slows the bird and shows the aim line, update builds power
 * while charging, and start turns power into the item's velocity and puts the charge state back.
 * The bird and line are locked at each use, so either may vanish midway.
 */
#include "game/match/Pass.h"

#include "engine/core/base/FeG.h"
#include "engine/math/FeAngle.h"
#include "engine/math/FePoint.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "game/match/AimLine.h"
#include "game/match/Item.h"
#include "game/match/MatchSound.h"
#include "game/match/Player.h"
#include "game/match/Tackle.h"

namespace game {

Pass::Pass(std::weak_ptr<Player> player_, std::weak_ptr<AimLine> aimLine_)
    : player(std::move(player_)), aimLine(std::move(aimLine_)) {}

Pass::~Pass() = default;

void Pass::charge() {
    charging = true;
    if (auto bird = player.lock()) bird->setSlowed(true);
    if (auto line = aimLine.lock()) line->enable();
}

void Pass::update(double) {
    if (!charging) return;
    if (passPower < passPowerMax) {
        // The step is per call, whatever the elapsed time: with a maximum of 100 it is about 2.2.
        passPower += passPowerMax / 45;
        if (passPowerMax / 45 > 0.1) MatchSound::play("chargeShot", 0.25);
    }
    // From 10 the first update reaches about 12.2, which is lifted to 20.
    if (passPower < passPowerMax / 5) passPower = passPowerMax / 5;
    auto line = aimLine.lock();
    auto bird = player.lock();
    if (line != nullptr && bird != nullptr) line->updateGraphics(passPower, passPowerMultiplier, *bird);
}

void Pass::start() {
    // Every caller is meant to check that the bird carries something; one that does not gets no throw.
    std::shared_ptr<Player> owner = player.lock();
    if (owner == nullptr || owner->carrying == nullptr) return;
    Player& bird = *owner;
    feather::FePoint v;
    // Power 20 gives speed 20 * 16 = 320; the 90 degrees taken off make angle 0 throw straight up.
    feather::FeAngle::getCartesianCoords(passPower * passPowerMultiplier, bird.angle - 90, &v);
    std::shared_ptr<Item> item = bird.carrying;
    item->velocity->set_x(v.x + bird.velocity->x * 0.5);
    item->velocity->set_y(v.y + bird.velocity->y * 0.5);
    item->setPosition(bird.x, bird.y);
    // While an owner is set, Item::update zeroes the velocity, which would undo the throw.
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
