#pragma once
#include "game/screens/MenuItem.h"

#include <memory>

namespace feather {
class FeSprite;
}

namespace game {

// A menu entry shown as a picture with the animations "default" and "over". Its creator places the
// picture; the item's own position does not move it. It rests at scale 0.8 and grows to 1 while
// highlighted.
class ImageMenuItem : public MenuItem {
public:
    ImageMenuItem(double X, double Y, std::shared_ptr<feather::FeSprite> Image,
                  std::function<void()> OnSelect = nullptr);
    ~ImageMenuItem() override = default;

    std::shared_ptr<feather::FeSprite> image;

    void highlight() override;
    void unhighlight() override;
    void destroy() override;
};

} // namespace game
