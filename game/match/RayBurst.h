#pragma once
#include <cstdint>

#include "engine/core/FeTypedGroup.h"
#include "engine/objects/FeSprite.h"

namespace game {

// A short burst of rays that fly outward, fade and shrink; the group kills itself on its 40th update.
// The star burst and the wall hit differ only in how many rays they send and where.
class RayBurst : public feather::FeTypedGroup<feather::FeSprite> {
public:
    ~RayBurst() override = default;

    int32_t killTimer = 40;
    int32_t duration = 30;

    void update(double elapsed) override;

protected:
    RayBurst();
    // One ray of Width × Height leaving (X, Y) along Angle degrees, from 40 to 90 pixels out.
    void addRay(double X, double Y, double Angle, int32_t Width, int32_t Height, uint32_t Color);
};

} // namespace game
