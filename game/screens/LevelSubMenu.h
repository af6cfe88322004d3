#pragma once
#include "game/screens/Menu.h"

namespace game {

// A horizontal row of small labels around its anchor (court selection's "PLAY", "EDIT", "DELETE").
class LevelSubMenu : public Menu {
public:
    LevelSubMenu(double X = 0, double Y = 0, std::optional<std::vector<MenuItemRecord>> items = std::nullopt);
    ~LevelSubMenu() override = default;

    void loadItems(const std::vector<MenuItemRecord>& items) override;
    void move(const std::string& direction) override;
};

} // namespace game
