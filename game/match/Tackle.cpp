/*
 * Builds up speed while a bird charges, spends it on the bird's special move and times the dash.
 * charge() raises the flag, update() then adds speed on each call, and start() turns that speed
 * into a move and zeroes it. A boost also sets tackling, which holds until update() has drained
 * tackleEnergy and calls stop(). reflect() works out a new speed and passes through start() again,
 * which refills the energy and so prolongs the dash.
 */
#include "game/match/Tackle.h"

#include <algorithm>
#include <string>

#include "engine/core/base/FeG.h"
#include "engine/math/FeAngle.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRandom.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "game/core/Reg.h"
#include "game/match/MatchRandom.h"
#include "game/match/MatchSound.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"

namespace game {

namespace {

std::shared_ptr<feather::FeSound> hitSound(const char* id) {
    auto sound = std::make_shared<feather::FeSound>();
    sound->loadEmbedded(id);
    return sound;
}

void playAtVolume(const std::string& id, double volume) {
    MatchSound::play(id, std::max(volume, 0.0));
}

void unstretch(Player& bird) {
    bird.scale->set(Reg::birdScale, Reg::birdScale);
}

} // namespace

Tackle::Tackle(double maxTackleSpeed_, std::weak_ptr<Player> player_, std::weak_ptr<PlayState> playState_)
    : maxTackleSpeed(maxTackleSpeed_), player(std::move(player_)), playState(std::move(playState_)) {
    tackleSound1 = hitSound("tackle1");
    tackleSound2 = hitSound("tackle2");
    tackleSound3 = hitSound("tackle3");
    tackleSounds = {tackleSound1, tackleSound2, tackleSound3};
}

Tackle::~Tackle() = default;

double Tackle::ratio() const {
    return maxTackleSpeed != 0 ? tackleSpeed / maxTackleSpeed : 0;
}

void Tackle::playSound() {
    // While one of the three sounds still plays, a new request is dropped.
    for (const auto& sound : {tackleSound1, tackleSound2, tackleSound3})
        if (sound != nullptr && sound->get_playing()) return;
    const int32_t i = feather::FeG::random != nullptr ? feather::FeG::random->_int(0, 2) : 0;
    if (tackleSounds[static_cast<std::size_t>(i)] != nullptr)
        tackleSounds[static_cast<std::size_t>(i)]->play();
}

bool Tackle::reflect() {
    std::shared_ptr<Player> bird = player.lock();
    if (numTackles > maxTackles || bird == nullptr) return false;
    // Mirrors the heading: off a side 45 becomes 315, off a floor or ceiling 45 becomes 135.
    // Touching both counts as a side, which is tested first.
    if ((bird->touching & (feather::FeObject::LEFT | feather::FeObject::RIGHT)) != 0)
        bird->set_angle(360 - bird->angle);
    else if ((bird->touching & (feather::FeObject::DOWN | feather::FeObject::UP)) != 0)
        bird->set_angle(180 - bird->angle);
    feather::FePoint polar;
    feather::FeAngle::getPolarCoords(bird->velocity->x, bird->velocity->y, &polar);
    const double speed = polar.x;
    // The first dash leaves numTackles at 1, so with maxTackles 5 the rebounds get 1, 0.8, 0.6,
    // 0.4 and 0.2 of the mean of current and top speed; at 6 the check above refuses.
    const double chain = maxTackles != 0 ? static_cast<double>(maxTackles - numTackles + 1) / maxTackles : 0;
    tackleSpeed = (speed + maxTackleSpeed) * 0.5 * chain;
    start();
    return true;
}

void Tackle::resetEnergy() {
    tackleEnergy = tackleEnergyMax;
}

void Tackle::charge() {
    charging = true;
    if (auto bird = player.lock()) bird->setSlowed(true);
}

void Tackle::start() {
    std::shared_ptr<Player> owner = player.lock();
    if (owner == nullptr) return;
    Player& bird = *owner;
    const double r = ratio();

    auto hit = [&](double direction, double strength, uint32_t colour) {
        PlayState* state = bird.match();
        if (state == nullptr) return;
        feather::FePoint mid;
        bird.getMidpoint(&mid);
        feather::FePoint velocity;
        feather::FeAngle::getCartesianCoords(1000, direction, &velocity);
        state->addAttack(mid.x, mid.y, velocity, strength, colour, owner);
    };
    auto shoutId = [] { return "shout" + std::to_string(static_cast<int>(MatchRandom::fraction() * 2) + 1); };

    bool dash = false;
    if (bird.special == Special::BOOST) {
        playAtVolume("boost", r);
        bird.elasticity = 1;
        bird.boost(tackleSpeed);
        dash = true;
    } else if (bird.special == Special::DUCK_BOOST) {
        playAtVolume("boost", r);
        bird.elasticity = 1;
        bird.boost(tackleSpeed * 1.5, r * 0.75);
        // A shout goes towards angle - 90, so these point behind the bird: straight back and 45
        // degrees to either side, as angle - 225 equals angle + 135.
        for (double direction : {bird.angle - 225, bird.angle + 45, bird.angle + 90})
            hit(direction, tackleSpeed / 6, bird.teamColour);
        dash = true;
    } else if (bird.special == Special::TELEPORT) {
        bird.teleport(tackleSpeed);
    } else if (bird.special == Special::SHOUT) {
        playAtVolume(shoutId(), r);
        hit(bird.angle - 90, tackleSpeed, bird.teamColour);
        feather::FePoint push;
        // Recoil: a third of the shout's speed, added in the opposite direction.
        feather::FeAngle::getCartesianCoords(tackleSpeed / 3, bird.angle + 90, &push);
        bird.velocity->set(bird.velocity->x + push.x, bird.velocity->y + push.y);
    } else if (bird.special == Special::BURST) {
        playAtVolume(shoutId(), r);
        for (int i = 0; i < 16; ++i)
            hit(i * 22.5, tackleSpeed, Reg::blue);
    }
    // A bird without a special move makes none, but the charge still ends: a bird must never stay
    // charging.

    resetEnergy();
    if (dash) {
        numTackles += 1;
        tackling = true;
    }
    tackleSpeed = 0;
    charging = false;
    unstretch(bird);
    bird.setSlowed(false);
}

void Tackle::stop() {
    // Replaces the full bounce that a boost set in start().
    if (auto bird = player.lock()) bird->elasticity = 0.3;
    numTackles = 0;
    tackling = false;
}

void Tackle::cancel() {
    // tackling is left alone: a dash under way ends through stop() once the refilled energy runs
    // out.
    resetEnergy();
    tackleSpeed = 0;
    charging = false;
    numTackles = 0;
    if (auto bird = player.lock()) {
        unstretch(*bird);
        bird->setSlowed(false);
    }
}

void Tackle::update() {
    if (charging) {
        if (tackleSpeed < maxTackleSpeed) {
            // Closes a tenth of the remaining gap: with a top speed of 1000 the first update gives
            // 100, which the floor below lifts to 200, then come 280 and 352.
            tackleSpeed += (maxTackleSpeed - tackleSpeed) / 10;
            if (auto bird = player.lock()) {
                const double r = ratio();
                bird->scale->set((r / 6 + 1) * Reg::birdScale, (1 - r * 0.5) * Reg::birdScale);
            }
        }
        if (tackleSpeed < maxTackleSpeed / 5) tackleSpeed = maxTackleSpeed / 5;
    }
    // From 20, twenty updates count down and the next one ends the dash.
    if (tackleEnergy > 0) {
        --tackleEnergy;
        return;
    }
    if (tackling) stop();
}

} // namespace game
