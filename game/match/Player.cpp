#include "game/match/Player.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/FeFieldRegistry.h"
#include "engine/core/FeG.h"
#include "engine/effects/FeFlicker.h"
#include "engine/effects/FeTrail.h"
#include "engine/effects/particles/FeTypedEmitter.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/FeKey.h"
#include "engine/input/FeKeyboard.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/math/FeAngle.h"
#include "engine/sound/FeSound.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/VarTween.h"
#include "game/match/AimLine.h"
#include "game/match/ChargeEffect.h"
#include "game/match/Item.h"
#include "game/match/Pass.h"
#include "game/match/PlayState.h"
#include "game/match/Tackle.h"
#include "game/match/WallEffect.h"

namespace game {

namespace {

using feather::FeAngle;
using feather::FePoint;
using ID = feather::FeGamepadInputID;

// Field tweens reach the bird's values by name (the boost's speed limit among them).
void registerFields() {
    static const bool done = [] {
        using R = feather::FeFieldRegistry;
        R::inherit<Player, feather::FeSprite>();
        R::define<Player>("maxSpeed", &Player::maxSpeed);
        R::define<Player>("carrySpeed", &Player::carrySpeed);
        R::define<Player>("flySpeed", &Player::flySpeed);
        R::define<Player>("thrustPower", &Player::thrustPower);
        R::define<Player>("angularSpeed", &Player::angularSpeed);
        R::define<Player>("maxTurnSpeedWhileFlapping", &Player::maxTurnSpeedWhileFlapping);
        R::define<Player>("maxTurnSpeed", &Player::maxTurnSpeed);
        R::define<Player>("maxTackleSpeed", &Player::maxTackleSpeed);
        R::define<Player>("attackRating", &Player::attackRating);
        R::define<Player>("defenseRating", &Player::defenseRating);
        R::define<Player>("thrustMultiplier", &Player::thrustMultiplier);
        R::define<Player>("teamColour", &Player::teamColour);
        R::define<Player>("goalColour", &Player::goalColour);
        R::define<Player>("enemyGoalColour", &Player::enemyGoalColour);
        R::define<Player>("rotationOffset", &Player::rotationOffset);
        R::define<Player>("slowed", &Player::slowed);
        R::define<Player>("flapping", &Player::flapping);
        R::define<Player>("timeScale", &Player::timeScale);
        R::define<Player>("frameHold", &Player::frameHold);
        R::define<Player>("haltUpdate", &Player::haltUpdate);
        R::define<Player>("flapTimer", &Player::flapTimer);
        R::define<Player>("gamePadID", &Player::gamePadID);
        R::define<Player>("chargeParticleFrameCounter", &Player::chargeParticleFrameCounter);
        R::define<Player>("chargeParticleFrameCounterMax", &Player::chargeParticleFrameCounterMax);
        R::define<Player>("stunned", &Player::stunned);
        return true;
    }();
    (void)done;
}

// A description is edited by hand: a member of the wrong kind reads as absent rather than failing.
std::optional<double> number(const Player::BirdData& data, const char* key) {
    if (!data.is_object()) return std::nullopt;
    auto it = data.find(key);
    if (it == data.end() || !it->is_number()) return std::nullopt;
    double v = it->get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

int32_t wholeNumber(const Player::BirdData& data, const char* key) {
    std::optional<double> v = number(data, key);
    if (!v) return 0;
    double t = std::trunc(*v);
    if (t >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (t <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

std::vector<int> keyCodes(const std::optional<Reg::StringMap>& input,
                          std::initializer_list<const char*> actions) {
    std::vector<int> codes;
    if (!input) return codes;
    for (const char* action : actions) {
        auto it = input->find(action);
        if (it != input->end()) codes.push_back(feather::FeKey::fromString(it->second));
    }
    return codes;
}

bool keysIn(const std::vector<int>& codes, int state) {
    if (codes.empty() || feather::FeG::keys == nullptr) return false;
    return feather::FeG::keys->checkKeyArrayState(codes, state);
}

constexpr int JUST_RELEASED = -1;
constexpr int PRESSED = 1;
constexpr int JUST_PRESSED = 2;

std::string graphicOf(const Reg::StringMap& graphics, const char* key) {
    auto it = graphics.find(key);
    return it == graphics.end() ? std::string() : it->second;
}

} // namespace

Player::Player(double X, double Y, const std::string& TeamName, uint32_t TeamColour,
               const std::optional<std::string>& Controller, const StringMap& Graphics, PlayState* State,
               const BirdData& Data)
    : ExtendedSprite(X, Y, 0xFFFFFFFFu), _graphics(Graphics) {
    registerFields();
    initBirdData(Data);

    if (State != nullptr) playState = std::dynamic_pointer_cast<PlayState>(State->weak_from_this().lock());
    teamColour = TeamColour;
    teamName = TeamName;
    goalColour = TeamColour == Reg::yellow ? Reg::goalPink : Reg::goalYellow;
    enemyGoalColour = TeamColour == Reg::yellow ? Reg::goalYellow : Reg::goalPink;
    controller = Controller;

    if (controller == "keyboard")
        input.emplace(Reg::keyboardInput);
    else if (controller == "gamepad")
        input.emplace(Reg::gamepadInput);

    particleEmitter = std::make_shared<feather::FeTypedEmitter<feather::FeParticle>>(X, Y);

    set_angle(rotationOffset);
    maxSpeed = flySpeed;
    elasticity = 0.3;

    loadBirdGraphic(graphicOf(Graphics, "bird"));

    aimLine = std::make_shared<AimLine>(teamColour, State);
    if (State != nullptr && State->aimLines != nullptr) State->aimLines->add(aimLine);

    tackle = std::make_shared<Tackle>(maxTackleSpeed, this, State);
    pass = std::make_shared<Pass>(this, aimLine);

    const std::string legPicture = graphicOf(Graphics, "leg");
    for (std::shared_ptr<ExtendedSprite>* leg : {&leg1, &leg2}) {
        *leg = std::make_shared<ExtendedSprite>(x, y);
        (*leg)->loadGraphic(legPicture);
        (*leg)->scale->set(Reg::birdScale, Reg::birdScale);
        (*leg)->origin->set(0, 0.5);
        if (State != nullptr && State->legs != nullptr) State->legs->add(*leg);
    }

    if (teamColour == Reg::pink) setDirection("left");

    flapSound = std::make_shared<feather::FeSound>();
    flapSound->loadEmbedded("flap", true);
}

Player::~Player() {
    // The tackle and the pass may outlive the bird in someone's hands; they must not reach back.
    if (tackle != nullptr) tackle->_bird = nullptr;
    if (pass != nullptr) pass->_bird = nullptr;
}

std::shared_ptr<Player> Player::self() {
    return std::static_pointer_cast<Player>(weak_from_this().lock());
}

PlayState* Player::match() const {
    if (auto state = playState.lock()) return state.get();
    return currentPlayState();
}

void Player::makeTrails() {
    if (trail != nullptr) return;
    std::shared_ptr<Player> me = self();
    if (me == nullptr) return;
    trail = std::make_shared<feather::FeTrail>(me, graphicOf(_graphics, "trail"), 15, 0, 0.5, 0.15);
    trail->set_visible(false);
    trail2 = std::make_shared<feather::FeTrail>(me, graphicOf(_graphics, "trail_small"), 20, 0, 0.13, 0.01);
    if (!alive) {
        trail->kill();
        trail2->kill();
    }
    if (PlayState* state = match()) {
        state->add(trail);
        state->add(trail2);
    }
    tackle->player = me;
    pass->player = me;
}

void Player::initBirdData(const BirdData& Data) {
    carrySpeed = number(Data, "carrySpeed").value_or(0);
    flySpeed = number(Data, "flySpeed").value_or(0);
    maxSpeed = flySpeed;
    thrustPower = number(Data, "thrustPower").value_or(0);
    angularSpeed = number(Data, "angularSpeed").value_or(0);
    maxTackleSpeed = number(Data, "maxTackleSpeed").value_or(0);
    attackRating = wholeNumber(Data, "attack");
    defenseRating = wholeNumber(Data, "defense");
    special.reset();
    if (Data.is_object()) {
        auto it = Data.find("special");
        if (it != Data.end() && it->is_string()) special = it->get<std::string>();
    }
    if (auto v = number(Data, "maxTurnSpeedWhileFlapping")) maxTurnSpeedWhileFlapping = *v;
    if (auto v = number(Data, "maxTurnSpeed")) maxTurnSpeed = *v;
}

void Player::loadBirdGraphic(const std::string& Path) {
    auto probe = std::make_shared<feather::FeSprite>(0, 0);
    probe->loadGraphic(Path);
    const auto frameWidth = static_cast<int32_t>(probe->width * 0.25);
    const auto frameHeight = static_cast<int32_t>(probe->height);
    probe->destroy();
    // Unique, so that the bird's flash leaves every other bird of the same picture alone.
    loadGraphic(Path, true, frameWidth, frameHeight, true);
    if (animation != nullptr) {
        animation->add("idle", std::vector<int32_t>{0, 1}, 5, true);
        animation->add("flap", std::vector<int32_t>{2, 3}, 45, true);
        animation->add("shoot", std::vector<int32_t>{0}, 0, true);
        animation->add("charge", std::vector<int32_t>{0}, 0, true);
        animation->play("idle");
    }
    scale->set(Reg::birdScale, Reg::birdScale);
    updateHitbox();
}

void Player::update(double elapsed) {
    makeTrails();
    if (frameHold) return;

    timeScale = slowed ? 0.65 : 1;
    maxAngular = flapping ? maxTurnSpeedWhileFlapping : maxTurnSpeed;

    if (tackle->tackling && touching != NONE && tackle->reflect()) {
        PlayState* state = match();
        if (state != nullptr) {
            const double wallAngle = (touching & (LEFT | RIGHT)) != 0 ? 90 : 0;
            state->add(std::make_shared<WallEffect>(x + width * 0.5, y + height / 3, teamColour, wallAngle));
        }
        flash();
        if (state != nullptr) state->frameHoldPlayer(self(), 0.05);
    }

    if (tackle->charging) {
        const bool due = chargeParticleFrameCounter >= chargeParticleFrameCounterMax;
        ++chargeParticleFrameCounter;
        if (due) {
            auto effect =
                std::make_shared<ChargeEffect>(x + width * 0.5, y + height * 0.5, teamColour, self());
            if (PlayState* state = match()) state->add(effect);
            chargeParticleFrameCounter = 0;
        }
    }

    if (touching != NONE)
        drag->set(1500, 1500);
    else
        drag->set(0, 0);

    if (trail != nullptr) trail->set_visible(maxSpeed > flySpeed);

    set_angle(FeAngle::wrapAngle(angle));

    if (controller) {
        angularAcceleration = 0;
        angularDrag = 1000;
        angularVelocity *= 0.85;
    }

    const double t = thrustPower * thrustMultiplier;
    const double r = (angle - 90 + rotationOffset) * M_PI / 180;
    double thrustX = std::cos(r) * t;
    double thrustY = std::sin(r) * t;
    if (flipX) {
        thrustX = -thrustX;
        thrustY = -thrustY;
    }
    acceleration->set(thrustX, thrustY + Reg::gravity * 0.5);

    if (flapTimer-- <= 0) noFlap();

    updateInput();

    ExtendedSprite::update(elapsed * timeScale);

    dampenVelocity();
    updateLegs();
    updateCarrying();

    if (particleEmitter != nullptr) particleEmitter->setPosition(x, y);

    pass->update(angle);
    tackle->update();
}

void Player::updateLegs() {
    if (leg1 == nullptr || leg2 == nullptr) return;
    for (auto* leg : {leg1.get(), leg2.get()})
        leg->set_angle(FeAngle::wrapAngle(leg->angle - rotationOffset));

    FePoint* p = FeAngle::getCartesianCoords(leg1->height / 3, angle + rotationOffset - 90);
    const double cx = x + width * 0.5;
    const double cy = y + height * 0.5;
    leg1->set_x(cx + p->x);
    leg1->set_y(cy + p->y);
    leg2->set_x(cx - p->x);
    leg2->set_y(cy - p->y);
    p->put();

    for (auto* leg : {leg1.get(), leg2.get()}) {
        double d = angle - leg->angle;
        if (d < -180)
            d += 360;
        else if (d > 180)
            d -= 360;
        leg->angularVelocity = 10 * d;
        leg->set_angle(leg->angle + rotationOffset);
    }
}

void Player::updateInput() {
    if (controller == "keyboard") {
        keyboardControls();
    } else if (controller == "gamepad") {
        std::shared_ptr<feather::FeGamepad> pad =
            feather::FeG::gamepads != nullptr ? feather::FeG::gamepads->getByID(gamePadID) : nullptr;
        gamePad = pad;
        if (pad != nullptr) gamepadControls();
    }
}

void Player::keyboardControls() {
    const std::vector<int> left = keyCodes(input, {"left"});
    const std::vector<int> right = keyCodes(input, {"right"});
    const std::vector<int> flapKeys = keyCodes(input, {"action1"});
    const std::vector<int> actionKeys = keyCodes(input, {"action2", "action2b", "action2c"});

    const bool leftHeld = keysIn(left, PRESSED);
    const bool rightHeld = keysIn(right, PRESSED);
    if (leftHeld && rightHeld)
        acceleration->set_x(0);
    else if (leftHeld)
        rotate(-1);
    else if (rightHeld)
        rotate(1);

    if (keysIn(flapKeys, PRESSED) && flapTimer <= 0) flap();
    if (keysIn(flapKeys, JUST_RELEASED)) noFlap();

    if (keysIn(actionKeys, JUST_PRESSED)) {
        if (carrying != nullptr)
            pass->charge();
        else
            tackle->charge();
    }
    if (keysIn(actionKeys, JUST_RELEASED)) {
        if (pass->charging && carrying != nullptr) pass->start();
        if (tackle->charging) tackle->start();
    }
}

void Player::gamepadControls() {
    std::shared_ptr<feather::FeGamepad> pad = gamePad.lock();
    if (pad == nullptr) return;

    const double v = pad->getXAxis(ID::LEFT_ANALOG_STICK);
    if (std::abs(v) > 0.3)
        rotate(v);
    else if (pad->anyPressed({ID::DPAD_LEFT}))
        rotate(-1);
    else if (pad->anyPressed({ID::DPAD_RIGHT}))
        rotate(1);

    if (pad->anyJustPressed({ID::START})) {
        if (PlayState* state = match()) state->pause();
    }

    if (pad->anyPressed({ID::A, ID::RIGHT_TRIGGER_BUTTON, ID::LEFT_TRIGGER_BUTTON}) && flapTimer <= 0) flap();
    if (pad->anyJustReleased({ID::A, ID::RIGHT_TRIGGER_BUTTON})) noFlap();

    const double trigger = pad->getAxis(ID::RIGHT_TRIGGER);
    if (trigger > 0 && flapTimer <= 0) flap(trigger);

    if (pad->anyJustPressed({ID::X})) {
        if (carrying != nullptr)
            pass->charge();
        else
            tackle->charge();
    }
    if (pad->anyJustReleased({ID::X})) {
        if (pass->charging && carrying != nullptr) pass->start();
        if (tackle->charging) tackle->start();
    }
}

void Player::rotate(double Direction) {
    if (stunned) return;
    angularAcceleration = angularSpeed * Direction;
}

void Player::setDirection(const std::string& Direction) {
    if (Direction != "left") return;
    set_flipX(true);
    rotationOffset = 180;
    if (leg1 != nullptr) leg1->set_flipY(true);
    if (leg2 != nullptr) leg2->set_flipY(true);
}

void Player::flap(double Strength) {
    if (stunned) return;
    flapTimer = 5;
    flapping = true;
    thrustMultiplier = Strength;
    if (animation != nullptr) animation->play("flap");
    if (flapSound != nullptr) flapSound->play();
}

void Player::noFlap() {
    thrustMultiplier = 0;
    flapping = false;
    if (animation != nullptr) animation->play("idle");
    if (flapSound != nullptr) flapSound->stop();
}

void Player::carry(const std::shared_ptr<Item>& Item) {
    carrying = Item;
    if (PlayState* state = match())
        state->highlightGoal(teamColour == Reg::yellow ? Reg::goalPink : Reg::goalYellow);
    flash();
}

void Player::drop() {
    maxSpeed = flySpeed;
    temporaryDisable();
    carrying = nullptr;
    if (aimLine != nullptr) aimLine->disable();
    slowed = false;
    if (PlayState* state = match()) state->highlightGoal(0);
}

void Player::updateCarrying() {
    if (carrying == nullptr || leg2 == nullptr) return;
    const double r = (leg2->width + carrying->height * 0.5) * Reg::birdScale;
    FePoint* p = FeAngle::getCartesianCoords(r, leg2->angle);
    carrying->setPosition(leg2->x - carrying->width * 0.5 + p->x, leg2->y - carrying->height * 0.5 + p->y);
    p->put();
    carrying->set_angle(leg2->angle + 45);
    maxSpeed = carrySpeed;
}

void Player::dampenVelocity() {
    FePoint* polar = FeAngle::getPolarCoords(velocity->x, velocity->y);
    const double s = polar->x;
    const double a = polar->y * M_PI / 180;
    polar->put();
    const double limited = s > maxSpeed ? maxSpeed : s;
    velocity->set(std::cos(a) * limited, std::sin(a) * limited);
}

void Player::setSlowed(bool Value) {
    slowed = Value;
}

void Player::stun(double Duration) {
    stunned = true;
    std::weak_ptr<Player> weak = self();
    std::make_shared<feather::FeTimer>()
        ->start(
            Duration,
            [weak](const std::shared_ptr<feather::FeTimer>&) {
                if (auto bird = weak.lock()) bird->stunned = false;
            },
            1)
        ->bindTo(self());
    feather::FeFlicker::flicker(this, Duration);
}

void Player::boost(double Speed, double Duration) {
    maxSpeed = Speed;
    if (std::shared_ptr<Player> me = self()) {
        feather::FeTweenOptions options;
        options.ease = feather::FeEase::quadInOut;
        feather::FeTween::tween(me, {{"maxSpeed", flySpeed}}, Duration, options);
    }
    FePoint* v = FeAngle::getCartesianCoords(maxSpeed, angle - 90);
    velocity->set(v->x, v->y);
    v->put();
}

void Player::teleport(double Distance) {
    FePoint* jump = FeAngle::getCartesianCoords(Distance / 12, angle - 90);
    set_x(x + jump->x);
    set_y(y + jump->y);
    jump->put();
    FePoint* v = FeAngle::getCartesianCoords(maxSpeed, angle - 90);
    velocity->set(v->x, v->y);
    v->put();
}

void Player::temporaryDisable() {
    feather::FeFlicker::flicker(this, 0.5);
}

void Player::flash(double) {
    if (leg1 != nullptr) leg1->flash();
    if (leg2 != nullptr) leg2->flash();
    if (carrying != nullptr) carrying->flash();
    ExtendedSprite::flash();
}

void Player::kill() {
    if (leg1 != nullptr) leg1->kill();
    if (leg2 != nullptr) leg2->kill();
    if (trail != nullptr) trail->kill();
    if (trail2 != nullptr) trail2->kill();
    if (flapSound != nullptr) {
        flapSound->stop();
        flapSound->kill();
    }
    ExtendedSprite::kill();
}

void Player::revive() {
    if (leg1 != nullptr) leg1->revive();
    if (leg2 != nullptr) leg2->revive();
    if (trail != nullptr) trail->revive();
    if (trail2 != nullptr) trail2->revive();
    if (flapSound != nullptr) flapSound->revive();
    ExtendedSprite::revive();
}

void Player::onFocusLost() {
    if (flapSound != nullptr) flapSound->onFocusLost();
}

void Player::onFocus() {
    if (flapSound != nullptr) flapSound->onFocus();
}

void Player::destroy() {
    kill();
    if (flapSound != nullptr) flapSound->destroy();
    ExtendedSprite::destroy();
}

} // namespace game
