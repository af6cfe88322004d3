#pragma once
#include "game/screens/MenuItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace feather {
class FeText;
}

namespace game {

// A menu entry shown as a label across the game's width, centred; it grows in point size while
// highlighted.
class TextMenuItem : public MenuItem {
public:
    static constexpr const char* FONT = "assets/fonts/Geomanist-Ultra.otf";

    TextMenuItem(double X = 0, double Y = 0, const std::string& Name = "",
                 std::function<void()> OnSelect = nullptr, std::int32_t TextSize = 44);
    ~TextMenuItem() override = default;

    std::string name;
    std::shared_ptr<feather::FeText> nameText;
    std::int32_t textSize = 44;
    std::int32_t textSizeScaled = 59;

    void highlight() override;
    void unhighlight() override;
    void destroy() override;
};

} // namespace game
