// What happens when two things of the match touch: goals and scoring, pick-ups and steals, tackles,
// the crowd, the paddles, tackle hit areas, breakable walls, and the short freeze of a bird.
#include "game/match/PlayState.h"

#include <cmath>
#include <string>

#include "engine/core/base/FeG.h"
#include "engine/effects/FeFlicker.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeCamera.h"
#include "engine/sound/FeSound.h"
#include "engine/text/FeText.h"
#include "engine/tweens/FeTimer.h"
#include "game/match/AttackEffect.h"
#include "game/match/Ball.h"
#include "game/match/CrowdMember.h"
#include "game/match/Goal.h"
#include "game/match/Item.h"
#include "game/match/MatchRandom.h"
#include "game/match/MatchSound.h"
#include "game/match/MemberAt.h"
#include "game/match/Pass.h"
#include "game/match/Player.h"
#include "game/match/PongPaddle.h"
#include "game/match/StarEffect.h"
#include "game/match/Tackle.h"

namespace game {

using feather::FeG;

namespace {

constexpr double PI = 3.14159265358979323846;

struct Vec {
    double x = 0;
    double y = 0;
};

// The position is the bird's corner; adding origin gives the point that tackles measure direction
// from.
Vec centreOf(const Player& bird) {
    return {bird.x + bird.origin->x, bird.y + bird.origin->y};
}

// A vector of the given length along the line from `from` to `to`, the angle taken in degrees as the
// engine's angle helpers do.
Vec along(Vec from, Vec to, double length) {
    // Two points that coincide give atan2(0, 0), which is 0 degrees, so the result is then a push
    // straight to the right rather than NaN.
    const double degrees = std::atan2(to.y - from.y, to.x - from.x) * 180.0 / PI;
    const double r = degrees * PI / 180.0;
    return {length * std::cos(r), length * std::sin(r)};
}

double speedOf(const feather::FeObject& o) {
    return std::hypot(o.velocity->x, o.velocity->y);
}

} // namespace

// Handles loose items only; a carried one scores through playerTouchGoal. The alive test stops an
// item from scoring twice, because scoreGoal kills it.
void PlayState::itemTouchGoal(const std::shared_ptr<Item>& item, const std::shared_ptr<Goal>& goal) {
    if (!item->owner.lock() && item->alive) scoreGoal(goal->goalColour, item, goal);
}

void PlayState::playerTouchGoal(const std::shared_ptr<Player>& bird, const std::shared_ptr<Goal>& goal) {
    // The local pointer keeps hold of the item for scoreGoal, whatever starting the pass does to
    // carrying.
    std::shared_ptr<Item> item = bird->carrying;
    if (!item || item->points <= 0) return;
    if (bird->pass) bird->pass->start();
    scoreGoal(goal->goalColour, item, goal);
}

void PlayState::scoreGoal(uint32_t goalColour, const std::shared_ptr<Item>& item,
                          const std::shared_ptr<Goal>& goal) {
    // The goal's colour names the side that concedes: a ball in the pink goal adds to score1,
    // which is yellow's score, as the win check below shows. Any other colour counts for pink.
    if (goalColour == Reg::goalPink)
        score1 += item->points;
    else
        score2 += item->points;
    updateScores();
    // The kill also returns a ball to play later: resetBall spins the marker for 2 to 5 seconds,
    // and launchBall then takes the first dead ball in the group.
    item->kill();
    // An item can be worth more than one point, so the total may pass scoreToWin without equalling
    // it. With scoreToWin at 5, going from 3 to 4 brings a new ball, while 4 to 5 or 6 ends the
    // match.
    if (score1 >= scoreToWin)
        win(Team::YELLOW);
    else if (score2 >= scoreToWin)
        win(Team::PINK);
    else
        resetBall();
    add(starEffects.launch(item->x, item->y, goalColour));
    if (FeG::camera) FeG::camera->shake(0.02, 0.2);
    if (crowdSound) crowdSound->set_volume(1);
    MatchSound::play("crowdCheer", 0.3);
    // Every goal of this colour flashes, not just the one touched; goal may be null, and the
    // scoring colour then stands in.
    const uint32_t touched = goal ? goal->goalColour : goalColour;
    for (int32_t i = 0; i < goals->length; ++i)
        if (auto g = memberAt(*goals, i); g && g->goalColour == touched) g->flash();
}

void PlayState::updateScores() {
    if (score1Text) score1Text->set_text(std::to_string(score1));
    if (score2Text) score2Text->set_text(std::to_string(score2));
}

void PlayState::playerTouchItem(const std::shared_ptr<Player>& bird, const std::shared_ptr<Item>& item) {
    // A flickering bird cannot pick up or, below, steal, and an item that still has an owner
    // changes hands only through playerTouchPlayer.
    if (bird->carrying || feather::FeFlicker::isFlickering(bird) || item->owner.lock()) return;
    item->owner = bird;
    bird->carry(item);
    add(starEffects.launch(item->x, item->y, bird->teamColour));
    MatchSound::play("pop");
}

// Only first can steal or tackle here; for second to do so takes a call with the two swapped. One
// touch can do both, since a steal does not return early.
void PlayState::playerTouchPlayer(const std::shared_ptr<Player>& first,
                                  const std::shared_ptr<Player>& second) {
    if (first->teamColour == second->teamColour) return;
    if (second->carrying && !first->carrying && !feather::FeFlicker::isFlickering(first)) {
        std::shared_ptr<Item> item = second->carrying;
        // The pass starts before the owner is written, so the thief's claim is the last one made
        // on the item.
        if (second->pass) second->pass->start();
        item->owner = first;
        first->carry(item);
        add(starEffects.launch(item->x, item->y, first->teamColour));
        MatchSound::play("pop");
    }
    if (!first->tackle || !first->tackle->tackling) return;
    const bool secondTackling = second->tackle && second->tackle->tackling;
    tackle(first, second, secondTackling);
}

void PlayState::tackle(const std::shared_ptr<Player>& tackler, const std::shared_ptr<Player>& target,
                       bool bothTackling) {
    const Vec a = centreOf(*tackler);
    const Vec b = centreOf(*target);
    if (bothTackling) {
        // Both speeds are read before either velocity changes. Each bird is pushed away from the
        // other by the other's speed: heading at each other along x at 400 and -300, the tackler
        // becomes 400 - 300 = 100 and the target -300 + 400 = 100.
        const double s1 = speedOf(*tackler);
        const double s2 = speedOf(*target);
        const Vec toTackler = along(b, a, s2);
        const Vec toTarget = along(a, b, s1);
        tackler->velocity->x += toTackler.x;
        tackler->velocity->y += toTackler.y;
        target->velocity->x += toTarget.x;
        target->velocity->y += toTarget.y;
        if (tackler->tackle) tackler->tackle->stop();
        if (target->tackle) target->tackle->stop();
    } else {
        // A one-sided tackle adds to the target's own motion: a tackler at 400 pushes by 500. The
        // tackler keeps its velocity.
        const Vec push = along(a, b, 1.25 * speedOf(*tackler));
        target->velocity->x += push.x;
        target->velocity->y += push.y;
        if (tackler->tackle) tackler->tackle->stop();
        // Equal ratings do not stun.
        if (tackler->attackRating > target->defenseRating) target->stun();
    }
    if (FeG::camera) FeG::camera->shake(0.005, 0.1);
    tackler->flash();
    target->flash();
    frameHoldPlayer(tackler);
    frameHoldPlayer(target);
    if (target->tackle) target->tackle->playSound();
}

void PlayState::frameHoldPlayer(const std::shared_ptr<Player>& bird, double duration) {
    bird->frameHold = true;
    // A tackle still being charged is dropped, so it cannot carry on through the hold.
    if (bird->tackle && bird->tackle->charging) bird->tackle->cancel();
    bird->frameHoldEnds.start(duration, bird);
}

void PlayState::playerTouchCrowd(const std::shared_ptr<Player>& bird,
                                 const std::shared_ptr<CrowdMember>& member) {
    // Lifts the bird 10 pixels clear of the spectator before throwing it up, as y grows downwards:
    // a member at 700 and a bird 40 high give 650.
    bird->y = member->y - bird->height - 10;
    bird->velocity->y = -3000;
    bird->angularVelocity += MatchRandom::fraction() * 1500 + 500;
    member->playArmsAnim();
    bird->flash();
    member->flash();
    bird->stun(0.25);
    MatchSound::play("crowdCheer", 0.15);
}

void PlayState::itemTouchCrowd(const std::shared_ptr<Item>& item,
                               const std::shared_ptr<CrowdMember>& member) {
    // Only the vertical speed is replaced, so the item keeps its sideways motion.
    item->velocity->y = -1000;
    member->playArmsAnim();
}

void PlayState::spriteTouchPong(const std::shared_ptr<feather::FeSprite>& sprite,
                                const std::shared_ptr<PongPaddle>& paddle) {
    // Separation comes first because it can change position and velocity; the midpoints and the
    // sideways speed below must be worked out from its result.
    feather::FeObject::separate(sprite, paddle);
    feather::FePoint a, b;
    sprite->getGraphicMidpoint(&a);
    paddle->getGraphicMidpoint(&b);
    const double dx = a.x - b.x;
    // The further from the paddle's middle, the harder the deflection. With power 10, a hit 20
    // pixels to the right sets x velocity to 200, and a ball also gains 200 / 5 = 40 vertically;
    // to the left both are negative.
    const double e = std::dynamic_pointer_cast<Ball>(sprite) ? dx * paddle->power / 5 : 0;
    sprite->velocity->x = dx * paddle->power;
    sprite->velocity->y = sprite->velocity->y + e;
    paddle->flash();
    if (auto extended = std::dynamic_pointer_cast<ExtendedSprite>(sprite))
        extended->flash();
    else if (auto bird = std::dynamic_pointer_cast<Player>(sprite))
        bird->flash();
}

void PlayState::attackTouchPlayer(const std::shared_ptr<AttackEffect>& area,
                                  const std::shared_ptr<Player>& bird) {
    // An area whose owner is gone locks to null, so it can hit any bird.
    if (area->owner.lock() == bird) return;
    bird->velocity->x += area->velocity->x;
    bird->velocity->y += area->velocity->y;
    area->kill();
}

// Unlike a hit on a bird, this leaves the area alive, so every further call for the same pair
// pushes the ball again. A carried ball is not moved.
void PlayState::attackTouchBall(const std::shared_ptr<AttackEffect>& area,
                                const std::shared_ptr<Ball>& ball) {
    if (ball->owner.lock()) return;
    ball->velocity->x += area->velocity->x;
    ball->velocity->y += area->velocity->y;
}

// Goals of other colours are told to stop, so a colour that no goal has turns all the flashing
// off.
void PlayState::highlightGoal(uint32_t colour) {
    for (int32_t i = 0; i < goals->length; ++i) {
        auto g = memberAt(*goals, i);
        if (!g) continue;
        if (g->goalColour == colour)
            g->startFlashing();
        else
            g->stopFlashing();
    }
}

void PlayState::addAttack(double x, double y, const feather::FePoint& velocity, double strength,
                          uint32_t colour, const std::shared_ptr<Player>& owner) {
    attacks->add(std::make_shared<AttackEffect>(x, y, velocity, strength, colour, attacks, owner));
}

} // namespace game
