/*
 * Flies one bird of a match: turns input into thrust and spin, moves the body, and keeps legs,
 * carried item, trails, pass and tackle in step with it. update() works in a fixed order: thrust
 * from a flap begun earlier, then input, then the base class's motion, then the speed cap, and
 * last the parts placed from the new position. flap() and noFlap() share thrustMultiplier,
 * flapping and flapTimer with update(). boost(), drop() and updateCarrying() write maxSpeed, the
 * limit that dampenVelocity() enforces.
 */
#include "game/match/Player.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/base/FeG.h"
#include "engine/effects/FeFlicker.h"
#include "engine/effects/FeTrail.h"
#include "engine/effects/particles/FeTypedEmitter.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/FeInputStatus.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/math/FeAngle.h"
#include "engine/sound/FeSound.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeFieldRegistry.h"
#include "engine/tweens/FeTimer.h"
#include "game/match/AimLine.h"
#include "game/match/ChargeEffect.h"
#include "game/match/FieldTween.h"
#include "game/match/Item.h"
#include "game/match/MatchLog.h"
#include "game/match/Pass.h"
#include "game/match/PlayState.h"
#include "game/match/Tackle.h"
#include "game/match/WallEffect.h"
#include "platform/files/Assets.h"

namespace game {

namespace {

using feather::FeAngle;
using feather::FePoint;
using ID = feather::FeGamepadInputID;
namespace Status = feather::FeInputStatus;

// Why the picture of an asset id did not arrive, as the asset library found it, for the bird's own line.
std::string whyNoBirdPicture(const std::string& id) {
    const std::string why = platform::Assets::whyNoBitmapData(id);
    return why.empty() ? std::string() : " (" + why + ")";
}

// Fields reached by name at run time find the bird's values.
void registerPlayerFields() {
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

// The pad inputs a bird reads, in the lists the gamepad takes, made once.
struct PadInputs {
    std::vector<int> dpadLeft{ID::DPAD_LEFT};
    std::vector<int> dpadRight{ID::DPAD_RIGHT};
    std::vector<int> start{ID::START};
    std::vector<int> flap{ID::A, ID::RIGHT_TRIGGER_BUTTON, ID::LEFT_TRIGGER_BUTTON};
    std::vector<int> flapEnd{ID::A, ID::RIGHT_TRIGGER_BUTTON};
    std::vector<int> action{ID::X};
};

const PadInputs& padInputs() {
    static const PadInputs inputs;
    return inputs;
}

const KeyMap* keyMapOf(const std::optional<Controller>& controller) {
    if (controller == Controller::KEYBOARD) return &Reg::keyboardInput;
    if (controller == Controller::GAMEPAD) return &Reg::gamepadInput;
    return nullptr;
}

} // namespace

Player::Player(Build, double x, double y, Team teamName_, uint32_t teamColour_,
               std::optional<Controller> controller_, const BirdGraphics& graphics, PlayState* state,
               const BirdStats& birdData)
    : ExtendedSprite(x, y, 0xFFFFFFFFu), _graphics(graphics) {
    flashesInPlay = true;
    registerPlayerFields();
    // Virtual calls made from a constructor reach Player's own versions, so a derived override of
    // initBirdData(), loadBirdGraphic() or setDirection() is not used here.
    initBirdData(birdData);

    // Stays empty when no shared pointer owns the state yet; match() then falls back on the
    // current match state.
    if (state != nullptr) playState = std::dynamic_pointer_cast<PlayState>(state->weak_from_this().lock());
    teamColour = teamColour_;
    teamName = teamName_;
    goalColour = teamColour == Reg::yellow ? Reg::goalPink : Reg::goalYellow;
    enemyGoalColour = teamColour == Reg::yellow ? Reg::goalYellow : Reg::goalPink;
    controller = controller_;
    input = keyMapOf(controller);

    particleEmitter = std::make_shared<feather::FeTypedEmitter<feather::FeParticle>>(x, y);

    set_angle(rotationOffset);
    maxSpeed = flySpeed;
    elasticity = 0.3;

    loadBirdGraphic(graphics.bird);

    aimLine = std::make_shared<AimLine>(teamColour, state);
    if (state != nullptr && state->aimLines != nullptr) state->aimLines->add(aimLine);

    for (std::shared_ptr<ExtendedSprite>* leg : {&leg1, &leg2}) {
        *leg = std::make_shared<ExtendedSprite>(this->x, this->y);
        (*leg)->flashesInPlay = true;
        (*leg)->loadGraphic(graphics.leg);
        (*leg)->scale->set(Reg::birdScale, Reg::birdScale);
        (*leg)->origin->set(0, 0.5);
        if (state != nullptr && state->legs != nullptr) state->legs->add(*leg);
    }

    if (leg1->graphic == nullptr)
        MatchLog::warn("Cannot read the leg picture \"" + graphics.leg + "\"" +
                       whyNoBirdPicture(graphics.leg) + "; the legs are not drawn");

    // Runs once the legs exist, since setDirection() can flip only legs already made.
    if (teamColour == Reg::pink) setDirection(Direction::LEFT);

    flapSound = std::make_shared<feather::FeSound>();
    flapSound->loadEmbedded("flap", true);
}

Player::~Player() = default;

// create() calls this once a shared pointer owns the bird; inside the constructor self() would
// give null. update() uses tackle and pass unchecked, so no frame may run before it.
void Player::completeConstruction() {
    std::shared_ptr<Player> me = self();
    tackle = std::make_shared<Tackle>(maxTackleSpeed, me, playState);
    pass = std::make_shared<Pass>(me, aimLine);
    trail = std::make_shared<feather::FeTrail>(me, _graphics.trail, 15, 0, 0.5, 0.15);
    trail->set_visible(false);
    trail2 = std::make_shared<feather::FeTrail>(me, _graphics.trailSmall, 20, 0, 0.13, 0.01);
    if (PlayState* state = match()) {
        state->add(trail);
        state->add(trail2);
    }
}

std::shared_ptr<Player> Player::self() {
    return std::static_pointer_cast<Player>(weak_from_this().lock());
}

PlayState* Player::match() const {
    if (auto state = playState.lock()) return state.get();
    return currentPlayState();
}

void Player::initBirdData(const BirdStats& data) {
    carrySpeed = data.carrySpeed;
    flySpeed = data.flySpeed;
    maxSpeed = flySpeed;
    thrustPower = data.thrustPower;
    angularSpeed = data.angularSpeed;
    maxTackleSpeed = data.maxTackleSpeed;
    attackRating = data.attack;
    defenseRating = data.defense;
    special = data.special;
    if (data.maxTurnSpeedWhileFlapping) maxTurnSpeedWhileFlapping = *data.maxTurnSpeedWhileFlapping;
    if (data.maxTurnSpeed) maxTurnSpeed = *data.maxTurnSpeed;
}

void Player::loadBirdGraphic(const std::string& path) {
    // A throwaway sprite loads the sheet whole to learn its size: a sheet of 256 by 64 is then cut
    // into frames of 64 by 64.
    auto probe = std::make_shared<feather::FeSprite>(0, 0);
    probe->loadGraphic(path);
    // The bird is then drawn as nothing at all: said, as every other picture the match cannot read is.
    if (probe->graphic == nullptr)
        MatchLog::warn(path == _graphics.bird && !_graphics.birdMissing.empty()
                           ? _graphics.birdMissing
                           : "Cannot read the bird picture \"" + path + "\"" + whyNoBirdPicture(path) +
                                 "; the bird is not drawn");
    const auto frameWidth = static_cast<int32_t>(probe->width * 0.25);
    const auto frameHeight = static_cast<int32_t>(probe->height);
    probe->destroy();
    // Unique, so that the bird's flash leaves every other bird of the same picture alone.
    loadGraphic(path, true, frameWidth, frameHeight, true);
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

// Advances the bird by one frame. A held bird skips all of it, so flapTimer and the charge counter
// stand still and no input is read until the hold ends.
void Player::update(double elapsed) {
    if (frameHold) return;

    // Scales the time passed to the base update below. flapTimer and the 0.85 spin damping count
    // frames instead, so slowing does not stretch them.
    timeScale = slowed ? 0.65 : 1;
    maxAngular = flapping ? maxTurnSpeedWhileFlapping : maxTurnSpeed;

    // reflect() stands last in the test so that it runs only for a dash that is touching
    // something. A successful bounce shows a wall effect, flashes the bird and holds it for 0.05
    // s.
    if (tackle->tackling && touching != NONE && tackle->reflect()) {
        PlayState* state = match();
        if (state != nullptr) {
            const double wallAngle = (touching & (LEFT | RIGHT)) != 0 ? 90 : 0;
            state->add(state->wallEffects.launch(x + width * 0.5, y + height / 3, teamColour, wallAngle));
        }
        flash();
        if (state != nullptr) state->frameHoldPlayer(self(), 0.05);
    }

    if (tackle->charging) {
        // Tested before the count goes up: with a maximum of 3, counts 0, 1 and 2 pass and the
        // frame at 3 launches, so an effect appears every fourth charging frame.
        const bool due = chargeParticleFrameCounter >= chargeParticleFrameCounterMax;
        ++chargeParticleFrameCounter;
        if (due) {
            if (PlayState* state = match())
                state->add(
                    state->chargeEffects.launch(x + width * 0.5, y + height * 0.5, teamColour, self()));
            chargeParticleFrameCounter = 0;
        }
    }

    if (touching != NONE)
        drag->set(1500, 1500);
    else
        drag->set(0, 0);

    if (trail != nullptr) trail->set_visible(maxSpeed > flySpeed);

    set_angle(FeAngle::wrapAngle(angle));

    // A human's turn must be asked for anew each frame: the old request is cleared before
    // updateInput() may set another, and the spin loses 15% per frame. A computer bird's
    // angularAcceleration is left as it was set.
    if (controller) {
        angularAcceleration = 0;
        angularDrag = 1000;
        angularVelocity *= 0.85;
    }

    const double t = thrustPower * thrustMultiplier;
    // Angle 0 points up, as y grows downward. For a flipped bird the 180 offset and the sign
    // change below cancel out: at angle 0 the offset gives (0, t), negated to (0, -t), the same
    // upward push an unflipped bird gets.
    const double r = (angle - 90 + rotationOffset) * M_PI / 180;
    double thrustX = std::cos(r) * t;
    double thrustY = std::sin(r) * t;
    if (flipX) {
        thrustX = -thrustX;
        thrustY = -thrustY;
    }
    acceleration->set(thrustX, thrustY + Reg::gravity * 0.5);

    // A flap sets the timer to 5. Five updates bring it to 0, when a key still held flaps anew;
    // otherwise the sixth update ends the flap here, after its thrust has been applied once more.
    if (flapTimer-- <= 0) noFlap();

    updateInput();

    // Moves the bird by the acceleration and turn set above. What follows depends on it:
    // updateLegs() needs the new position, and updateCarrying() hangs the item on the leg just
    // placed.
    ExtendedSprite::update(elapsed * timeScale);

    dampenVelocity();
    updateLegs();
    updateCarrying();

    if (particleEmitter != nullptr) particleEmitter->setPosition(x, y);

    pass->update(angle);
    tackle->update();
}

// Sets the legs on opposite sides of the body's centre and lets them swing after its turns.
// rotationOffset is taken off each leg first, so that leg and body angles compare directly, and
// put back at the end; leaving in between would turn a flipped bird's legs by half a turn.
void Player::updateLegs() {
    if (leg1 == nullptr || leg2 == nullptr) return;
    for (auto* leg : {leg1.get(), leg2.get()})
        leg->set_angle(FeAngle::wrapAngle(leg->angle - rotationOffset));

    FePoint p;
    FeAngle::getCartesianCoords(leg1->height / 3, angle + rotationOffset - 90, &p);
    const double cx = x + width * 0.5;
    const double cy = y + height * 0.5;
    leg1->set_x(cx + p.x);
    leg1->set_y(cy + p.y);
    leg2->set_x(cx - p.x);
    leg2->set_y(cy - p.y);

    for (auto* leg : {leg1.get(), leg2.get()}) {
        // Takes the short way round: a body at 170 and a leg at -170 differ by 340, corrected to
        // -20, so the leg turns at -200 rather than at 3400 the long way.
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
    if (controller == Controller::KEYBOARD) {
        keyboardControls();
    } else if (controller == Controller::GAMEPAD) {
        std::shared_ptr<feather::FeGamepad> pad =
            feather::FeG::gamepads != nullptr ? feather::FeG::gamepads->getByID(gamePadID) : nullptr;
        gamePad = pad;
        if (pad != nullptr) gamepadControls();
    }
}

void Player::keyboardControls() {
    if (input == nullptr) return;
    const KeyMap& keys = *input;
    const bool leftHeld = keys.pressed(Action::LEFT);
    const bool rightHeld = keys.pressed(Action::RIGHT);
    // Both keys together ask for no turn and also remove this frame's sideways thrust, which
    // update() has already set.
    if (leftHeld && rightHeld)
        acceleration->set_x(0);
    else if (leftHeld)
        rotate(-1);
    else if (rightHeld)
        rotate(1);

    if (keys.pressed(Action::ACTION1) && flapTimer <= 0) flap();
    if (keys.justReleased(Action::ACTION1)) noFlap();

    const std::initializer_list<Action> charge = {Action::ACTION2, Action::ACTION2B, Action::ACTION2C};
    if (keys.any(charge, Status::JUST_PRESSED)) {
        if (carrying != nullptr)
            pass->charge();
        else
            tackle->charge();
    }
    if (keys.any(charge, Status::JUST_RELEASED)) {
        // A pass goes off only if the item is still carried. A charging tackle is started either
        // way, even if the bird picked up an item meanwhile.
        if (pass->charging && carrying != nullptr) pass->start();
        if (tackle->charging) tackle->start();
    }
}

void Player::gamepadControls() {
    std::shared_ptr<feather::FeGamepad> pad = gamePad.lock();
    if (pad == nullptr) return;
    const PadInputs& inputs = padInputs();

    // Readings up to 0.3 either way are ignored, so a resting stick does not turn the bird. Beyond
    // that the turn is proportional: 0.5 gives half of angularSpeed.
    const double v = pad->getXAxis(ID::LEFT_ANALOG_STICK);
    if (std::abs(v) > 0.3)
        rotate(v);
    else if (pad->anyPressed(inputs.dpadLeft))
        rotate(-1);
    else if (pad->anyPressed(inputs.dpadRight))
        rotate(1);

    if (pad->anyJustPressed(inputs.start)) {
        if (PlayState* state = match()) state->pause();
    }

    if (pad->anyPressed(inputs.flap) && flapTimer <= 0) flap();
    if (pad->anyJustReleased(inputs.flapEnd)) noFlap();

    // A button flap above has just set flapTimer to 5, so its full strength wins over the trigger
    // in the same frame. Otherwise the trigger's reading becomes the strength.
    const double trigger = pad->getAxis(ID::RIGHT_TRIGGER);
    if (trigger > 0 && flapTimer <= 0) flap(trigger);

    if (pad->anyJustPressed(inputs.action)) {
        if (carrying != nullptr)
            pass->charge();
        else
            tackle->charge();
    }
    if (pad->anyJustReleased(inputs.action)) {
        if (pass->charging && carrying != nullptr) pass->start();
        if (tackle->charging) tackle->start();
    }
}

void Player::rotate(double direction) {
    if (stunned) return;
    angularAcceleration = angularSpeed * direction;
}

// Only LEFT has an effect. The flip and the 180 offset must change together: update() negates the
// thrust of a flipped bird, which without the offset would push it downward at angle 0.
void Player::setDirection(Direction direction) {
    if (direction != Direction::LEFT) return;
    set_flipX(true);
    rotationOffset = 180;
    if (leg1 != nullptr) leg1->set_flipY(true);
    if (leg2 != nullptr) leg2->set_flipY(true);
}

// Thrust starts with the next update(), which reads thrustMultiplier before it reads input. The
// control methods test flapTimer before calling; this method does not.
void Player::flap(double strength) {
    if (stunned) return;
    flapTimer = 5;
    flapping = true;
    thrustMultiplier = strength;
    if (animation != nullptr) animation->play("flap");
    if (flapSound != nullptr) flapSound->play();
}

// Leaves flapTimer alone, so letting go early stops the thrust from the next frame, but another
// flap still waits for the rest of the five frames.
void Player::noFlap() {
    thrustMultiplier = 0;
    flapping = false;
    if (animation != nullptr) animation->play("idle");
    if (flapSound != nullptr) flapSound->stop();
}

void Player::carry(const std::shared_ptr<Item>& item) {
    carrying = item;
    if (PlayState* state = match())
        state->highlightGoal(teamColour == Reg::yellow ? Reg::goalPink : Reg::goalYellow);
    flash();
}

// Undoes what carrying brought: speed limit, aim line, goal highlight and any slowing. The item is
// let go without being moved here.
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
    // Reach from the leg's position to the item's middle: a leg 30 wide and an item 20 high give
    // 40, times birdScale. Half the item's size is subtracted below because a position names its
    // top left corner.
    const double r = (leg2->width + carrying->height * 0.5) * Reg::birdScale;
    FePoint p;
    FeAngle::getCartesianCoords(r, leg2->angle, &p);
    carrying->setPosition(leg2->x - carrying->width * 0.5 + p.x, leg2->y - carrying->height * 0.5 + p.y);
    carrying->set_angle(leg2->angle + 45);
    maxSpeed = carrySpeed;
}

// Caps the speed and keeps the direction: with maxSpeed 250, a velocity of (300, 400) has length
// 500 and becomes (150, 200). polar.x holds the length, polar.y the angle in degrees.
void Player::dampenVelocity() {
    FePoint polar;
    FeAngle::getPolarCoords(velocity->x, velocity->y, &polar);
    const double s = polar.x;
    const double a = polar.y * M_PI / 180;
    const double limited = s > maxSpeed ? maxSpeed : s;
    velocity->set(std::cos(a) * limited, std::sin(a) * limited);
}

void Player::setSlowed(bool value) {
    slowed = value;
}

// While set, stunned makes rotate() and flap() do nothing; the flicker lasts as long as the timer.
void Player::stun(double duration) {
    stunned = true;
    stunEnds.start(duration, self());
    feather::FeFlicker::flicker(this, duration);
}

// The cap is raised along with the velocity, which dampenVelocity() would otherwise cut back, and
// then eases to flySpeed. Earlier motion is replaced, not added to: boost(100) at angle 90 gives
// (100, 0).
void Player::boost(double speed, double duration) {
    maxSpeed = speed;
    feather::FeTweenOptions options;
    options.ease = feather::FeEase::quadInOut;
    speedTweens.tween(self(), &Player::maxSpeed, flySpeed, duration, options);
    FePoint v;
    FeAngle::getCartesianCoords(maxSpeed, angle - 90, &v);
    velocity->set(v.x, v.y);
}

// Jumps a twelfth of the given distance along the heading, so 120 moves the bird 10 pixels, and
// leaves it flying that way at maxSpeed.
void Player::teleport(double distance) {
    FePoint jump;
    FeAngle::getCartesianCoords(distance / 12, angle - 90, &jump);
    set_x(x + jump.x);
    set_y(y + jump.y);
    FePoint v;
    FeAngle::getCartesianCoords(maxSpeed, angle - 90, &v);
    velocity->set(v.x, v.y);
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

// A boost lasts 0.5 s (a duck boost 0.75 s of a full charge), and one dash boosts the bird once as it
// starts and once at each wall it bounces off, up to maxTackles bounces: maxTackles + 1 boosts of one dash
// may run at once, and one more for the next dash.
// A frame hold lasts 0.1 s at most, and a flash 0.1 s. Within that time the bird's own wall hits hold and
// flash it at most twice (each holds it 0.05 s, and a held bird hits no wall), and each other bird at most
// twice by a tackle (a tackle stops the tackler's dash and holds both birds); a pick-up or a steal, the
// crowd and a paddle flash it once more each.
std::size_t Player::flashesAtOnce(std::size_t birds) {
    // Four birds give 2 + 2 * 3 + 3 = 11. The test for zero keeps the unsigned birds - 1 from
    // wrapping to a huge number.
    return 2 + 2 * (birds > 0 ? birds - 1 : 0) + 3;
}

void Player::prepareForPlay(std::size_t birds) {
    const std::shared_ptr<Player> bird = self();
    // With maxTackles at 3 this asks for 5 tweens: four for one dash and one for the next. A
    // negative count is raised to 0 first, as the cast would make it enormous.
    if (tackle != nullptr) speedTweens.prepare(static_cast<std::size_t>(std::max(tackle->maxTackles, 0)) + 2);
    frameHoldEnds.prepare(2 + 2 * (birds > 0 ? birds - 1 : 0), bird);
    const std::size_t flashes = flashesAtOnce(birds);
    prepareFlashes(flashes);
    if (leg1 != nullptr) leg1->prepareFlashes(flashes);
    if (leg2 != nullptr) leg2->prepareFlashes(flashes);
}

// The parts are kept, not released, because a killed bird can come back: a paddle kills the bird
// it takes in and later revives the same one.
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
