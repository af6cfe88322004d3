#pragma once
#include "engine/objects/FeSprite.h"

namespace feather {

// One white pixel stretched over the whole view of every camera it draws into; the colour and alpha
// seen come from the sprite's colour transform. A substate draws its background with it.
class FeBGSprite : public FeSprite {
public:
    FeBGSprite();

    void draw() override;
};

} // namespace feather
