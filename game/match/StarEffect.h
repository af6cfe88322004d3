#pragma once
#include <cstdint>

#include "engine/core/FeTypedGroup.h"
#include "engine/objects/FeSprite.h"

namespace game {

// A short burst of rays that fly outward, fade and shrink; the group kills itself on its 40th update.
class StarEffect : public feather::FeTypedGroup<feather::FeSprite> {
public:
    StarEffect(double X, double Y, uint32_t Color);
    ~StarEffect() override = default;

    int32_t killTimer = 40;
    int32_t duration = 30;

    void update(double elapsed) override;
};

} // namespace game
