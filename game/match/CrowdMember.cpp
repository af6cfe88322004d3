#include "game/match/CrowdMember.h"

#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/VarTween.h"
#include "game/core/Reg.h"

namespace game {

CrowdMember::CrowdMember(double x, double y, const std::string& colour, double delay) : ExtendedSprite(x, y) {
    _baseY = y;
    loadGraphic("assets/images/crowd_" + colour + ".png", true, 159, 310, true);
    this->x = this->x - width * 0.25;
    this->y = y - 200;
    animation->add("armsUp", std::vector<int32_t>{1, 0}, 3, false);
    scale->set(Reg::assetScale, Reg::assetScale);
    updateHitbox();
    // The timer may outlive the spectator, and the spectator is not yet owned while it is being made:
    // the timer holds a token that dies with it.
    std::weak_ptr<void> token = _token;
    std::make_shared<feather::FeTimer>()->start(
        delay,
        [this, token](const std::shared_ptr<feather::FeTimer>&) {
            if (token.expired() || weak_from_this().expired()) return;
            startMoving();
        },
        1);
}

void CrowdMember::startMoving() {
    std::weak_ptr<CrowdMember> weak = std::static_pointer_cast<CrowdMember>(shared_from_this());
    feather::FeTweenOptions first;
    first.ease = feather::FeEase::quadOut;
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
