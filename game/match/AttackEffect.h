#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/base/FeTypedGroup.h"
#include "engine/objects/FeSprite.h"

namespace game {

class Player;

// One hit thrown by a special move: a thin bar flying straight at a fixed velocity for a life that
// grows with the move's strength.
class AttackEffect : public feather::FeSprite {
public:
    using Group = feather::FeTypedGroup<AttackEffect>;

    AttackEffect(double x, double y, const feather::FePoint& velocity, double strength, uint32_t colour,
                 const std::shared_ptr<Group>& attacks, const std::shared_ptr<Player>& owner);

    std::weak_ptr<Group> attacks;
    double life = 0;
    std::weak_ptr<Player> owner;
    int32_t _width = 10;
    int32_t _height = 0;

    void update(double elapsed) override;
};

} // namespace game
