/*
 * Builds a spectator sprite that stands still, then sets it moving once its delay has run out.
 * Construction only places the picture and remembers the y it was asked for; start hands the wait
 * to a one-shot timer, whose callback launches two tweens in turn, a single rise and then a
 * repeating bob. The sprite has to be held by a shared_ptr before start is called, since the timer
 * and tweens reach it through shared_from_this.
 */
#include "game/match/CrowdMember.h"

#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/VarTween.h"
#include "game/core/Reg.h"

namespace game {

CrowdMember::CrowdMember(Build, double x, double y, Team team) : ExtendedSprite(x, y) {
    flashesInPlay = true;
    // Keeps the unshifted y: the tweens aim from it, not from the raised position set below.
    _baseY = y;
    loadGraphic("assets/images/crowd_" + std::string(toText(team)) + ".png", true, 159, 310, true);
    this->x = this->x - width * 0.25;
    this->y = y - 200;
    animation->add("armsUp", std::vector<int32_t>{1, 0}, 3, false);
    scale->set(Reg::assetScale, Reg::assetScale);
    updateHitbox();
}

std::shared_ptr<CrowdMember> CrowdMember::create(double x, double y, Team team, double delay) {
    auto member = make(x, y, team);
    member->start(delay);
    return member;
}

std::shared_ptr<CrowdMember> CrowdMember::make(double x, double y, Team team) {
    return std::make_shared<CrowdMember>(Build(), x, y, team);
}

void CrowdMember::start(double delay) {
    // A second call would put another timer, and so more tweens, on the same y.
    if (_started) return;
    _started = true;
    // The timer may outlive the spectator: it holds it weakly, and ends when it is destroyed.
    std::weak_ptr<CrowdMember> weak = std::static_pointer_cast<CrowdMember>(shared_from_this());
    std::make_shared<feather::FeTimer>()
        ->start(
            delay,
            [weak](const std::shared_ptr<feather::FeTimer>&) {
                if (auto self = weak.lock()) self->startMoving();
            },
            1)
        ->bindTo(shared_from_this());
}

void CrowdMember::startMoving() {
    std::weak_ptr<CrowdMember> weak = std::static_pointer_cast<CrowdMember>(shared_from_this());
    feather::FeTweenOptions first;
    first.ease = feather::FeEase::quadOut;
    // With a height of 400 the rise ends at _baseY - 300, and the bob then swings between there
    // and _baseY - 200. Starting it from onComplete keeps the two tweens from driving y at once.
    first.onComplete = [weak](const std::shared_ptr<feather::FeTween>&) {
        auto self = weak.lock();
        if (!self) return;
        feather::FeTweenOptions bob;
        bob.ease = feather::FeEase::quadInOut;
        bob.type = feather::FeTween::PINGPONG;
        feather::FeTween::tween(self, nlohmann::ordered_json{{"y", self->_baseY - self->height * 0.5}}, 0.5,
                                bob);
    };
    feather::FeTween::tween(shared_from_this(), nlohmann::ordered_json{{"y", _baseY - height * 0.75}}, 0.5,
                            first);
}

void CrowdMember::update(double elapsed) {
    ExtendedSprite::update(elapsed);
}

void CrowdMember::playArmsAnim() {
    animation->play("armsUp", true);
}

} // namespace game
