#pragma once
#include "game/screens/Menu.h"

namespace game {

// The title screen's menu: two picture entries side by side (0 and 1) above a vertical list (2 on).
class MainMenu : public Menu {
public:
    MainMenu(double X = 0, double Y = 0, std::optional<std::vector<MenuItemRecord>> items = std::nullopt)
        : Menu(X, Y, std::move(items)) {}
    ~MainMenu() override = default;

    void move(const std::string& direction) override;
};

} // namespace game
