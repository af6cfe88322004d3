#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/FeTypedGroup.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"

namespace feather {
class FeTween;
}

namespace game {

class Player;

// A speck of team colour that gathers behind a charging bird and vanishes when the charge ends.
class ChargeEffect : public feather::FeTypedGroup<feather::FeSprite> {
public:
    ChargeEffect(double x, double y, uint32_t colour, const std::shared_ptr<Player>& bird);
    ~ChargeEffect() override;

    int32_t duration = 30;
    std::shared_ptr<feather::FeSprite> particle;
    feather::FeOwned<feather::FePoint> startPoint;
    feather::FeOwned<feather::FePoint> endPoint;
    std::weak_ptr<Player> player;
    double acceleration = 0.01;
    std::shared_ptr<feather::FeTween> fadeTween;

    void kill() override;
    void update(double elapsed) override;
    virtual void tweenComplete(feather::FeTween* tween);
};

} // namespace game
