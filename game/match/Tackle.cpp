#include "game/match/Tackle.h"

#include <algorithm>
#include <string>

#include "engine/core/FeG.h"
#include "engine/math/FeAngle.h"
#include "engine/math/FeRandom.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "game/match/MatchRandom.h"
#include "game/match/MatchSound.h"
#include "game/match/PlayState.h"
#include "game/match/Player.h"
#include "game/core/Reg.h"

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

Tackle::Tackle(double MaxTackleSpeed, Player* Player, PlayState* PlayState)
    : maxTackleSpeed(MaxTackleSpeed), _bird(Player) {
    if (Player != nullptr) player = std::static_pointer_cast<game::Player>(Player->weak_from_this().lock());
    if (PlayState != nullptr)
        playState = std::dynamic_pointer_cast<game::PlayState>(PlayState->weak_from_this().lock());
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
    for (const auto& sound : {tackleSound1, tackleSound2, tackleSound3})
        if (sound != nullptr && sound->get_playing()) return;
    const int32_t i = feather::FeG::random != nullptr ? feather::FeG::random->_int(0, 2) : 0;
    if (tackleSounds[static_cast<std::size_t>(i)] != nullptr)
        tackleSounds[static_cast<std::size_t>(i)]->play();
}

bool Tackle::reflect() {
    if (numTackles > maxTackles || _bird == nullptr) return false;
    Player& bird = *_bird;
    if ((bird.touching & (feather::FeObject::LEFT | feather::FeObject::RIGHT)) != 0)
        bird.set_angle(360 - bird.angle);
    else if ((bird.touching & (feather::FeObject::DOWN | feather::FeObject::UP)) != 0)
        bird.set_angle(180 - bird.angle);
    feather::FePoint* polar = feather::FeAngle::getPolarCoords(bird.velocity->x, bird.velocity->y);
    const double speed = polar->x;
    polar->put();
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
    if (_bird != nullptr) _bird->setSlowed(true);
}

void Tackle::start() {
    if (_bird == nullptr) return;
    Player& bird = *_bird;
    std::shared_ptr<Player> owner = std::static_pointer_cast<Player>(bird.weak_from_this().lock());
    const double r = ratio();
    const std::string special = bird.special.value_or("");

    auto hit = [&](double direction, double strength, uint32_t colour) {
        PlayState* state = bird.match();
        if (state == nullptr) return;
        feather::FePoint* mid = bird.getMidpoint();
        state->addAttack(mid->x, mid->y, feather::FeAngle::getCartesianCoords(1000, direction), strength,
                         colour, owner);
        mid->put();
    };
    auto shoutId = [] { return "shout" + std::to_string(static_cast<int>(MatchRandom::fraction() * 2) + 1); };

    bool dash = false;
    if (special == "boost") {
        playAtVolume("boost", r);
        bird.elasticity = 1;
        bird.boost(tackleSpeed);
        dash = true;
    } else if (special == "duckBoost") {
        playAtVolume("boost", r);
        bird.elasticity = 1;
        bird.boost(tackleSpeed * 1.5, r * 0.75);
        for (double direction : {bird.angle - 225, bird.angle + 45, bird.angle + 90})
            hit(direction, tackleSpeed / 6, bird.teamColour);
        dash = true;
    } else if (special == "teleport") {
        bird.teleport(tackleSpeed);
    } else if (special == "shout") {
        playAtVolume(shoutId(), r);
        hit(bird.angle - 90, tackleSpeed, bird.teamColour);
        feather::FePoint* push = feather::FeAngle::getCartesianCoords(tackleSpeed / 3, bird.angle + 90);
        bird.velocity->set(bird.velocity->x + push->x, bird.velocity->y + push->y);
        push->put();
    } else if (special == "burst") {
        playAtVolume(shoutId(), r);
        for (int i = 0; i < 16; ++i)
            hit(i * 22.5, tackleSpeed, Reg::blue);
    }
    // Any other special moves nothing, but the charge still ends: a bird must never stay charging.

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
    if (_bird != nullptr) _bird->elasticity = 0.3;
    numTackles = 0;
    tackling = false;
}

void Tackle::cancel() {
    resetEnergy();
    tackleSpeed = 0;
    charging = false;
    numTackles = 0;
    if (_bird != nullptr) {
        unstretch(*_bird);
        _bird->setSlowed(false);
    }
}

void Tackle::update() {
    if (charging) {
        if (tackleSpeed < maxTackleSpeed) {
            tackleSpeed += (maxTackleSpeed - tackleSpeed) / 10;
            if (_bird != nullptr) {
                const double r = ratio();
                _bird->scale->set((r / 6 + 1) * Reg::birdScale, (1 - r * 0.5) * Reg::birdScale);
            }
        }
        if (tackleSpeed < maxTackleSpeed / 5) tackleSpeed = maxTackleSpeed / 5;
    }
    if (tackleEnergy > 0) {
        --tackleEnergy;
        return;
    }
    if (tackling) stop();
}

} // namespace game
