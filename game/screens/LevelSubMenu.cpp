/*
 * Lays menu entries out in a horizontal row and moves the highlight with left and right, leaving
 * input, choosing and clamping to Menu.
 */
#include "game/screens/LevelSubMenu.h"

#include "engine/core/base/FeG.h"
#include "game/screens/TextMenuItem.h"

namespace game {

LevelSubMenu::LevelSubMenu(double X, double Y, std::optional<std::vector<MenuItemRecord>> items)
    : Menu(X, Y) {
    // The base is built without items, since its constructor would lay them out as a column.
    if (items) LevelSubMenu::loadItems(*items);
}

void LevelSubMenu::loadItems(const std::vector<MenuItemRecord>& items) {
    clearMenu();
    const double spacing = feather::FeG::width * 0.06;
    // Entry 1 sits on the anchor: with a width of 1920 the spacing is 115.2, so three entries land
    // at x - 115.2, x and x + 115.2.
    for (std::size_t k = 0; k < items.size(); ++k) {
        // Pictures are not offered here: every entry is a label.
        auto item = std::make_shared<TextMenuItem>(x + (static_cast<double>(k) - 1) * spacing, y,
                                                   items[k].name, items[k].onSelect, 28);
        menuItems.push_back(item);
        add(item);
    }
    updateMenuItems();
}

void LevelSubMenu::move(const std::string& direction) {
    beginMove();
    if (direction == "left")
        index -= 1;
    else if (direction == "right")
        index += 1;
    endMove();
}

} // namespace game
