#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/base/FeTypedGroup.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeSprite.h"

namespace feather {
class FeTween;
}

namespace game {

class Player;

// A speck of team colour that gathers behind a charging bird and vanishes when the charge ends. A spent
// speck can be launched again: its sprite, picture and fade are made once and kept.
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

    uint32_t colour() const { return _colour; }
    // Starts the speck again from behind a bird, as a new effect would; the colour stays the one it was
    // made with.
    void relaunch(double x, double y, const std::shared_ptr<Player>& bird);
    void kill() override;
    void update(double elapsed) override;
    virtual void tweenComplete(feather::FeTween* tween);

private:
    void place(double x, double y, const std::shared_ptr<Player>& bird);
    uint32_t _colour = 0;
};

} // namespace game
