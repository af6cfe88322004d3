#pragma once
#include <memory>

#include "engine/core/FeBasic.h"

namespace platform {
class BitmapData;
}

namespace feather {

class FeGraphic;

// One white pixel stretched over every visible camera; a substate draws its background with it.
class FeBGSprite : public FeBasic {
public:
    FeBGSprite();
    ~FeBGSprite() override = default;

    std::shared_ptr<FeGraphic> graphic;

    std::shared_ptr<platform::BitmapData> get_pixels();
    void draw() override;
    void destroy() override;
};

} // namespace feather
