#pragma once
#include "engine/core/base/FeTypedGroup.h"
#include "game/screens/MenuItem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

// A list of commands of which one is highlighted, moved through with the arrow keys or any pad and
// chosen with X / ENTER or A / START. The first update after construction reads no input, so the
// press that opened the menu does not also choose in it.
class Menu : public feather::FeTypedGroup<feather::FeBasic> {
public:
    static constexpr const char* MOVE_SOUND = "hat1";

    Menu(double X = 0, double Y = 0, std::optional<std::vector<MenuItemRecord>> items = std::nullopt);
    ~Menu() override = default;

    double x = 0;
    double y = 0;
    std::vector<std::shared_ptr<MenuItem>> menuItems;
    std::int32_t index = 0;
    bool haltOnFirstFrame = true;

    void update(double elapsed) override;
    void destroy() override;

    // Replaces every item; `index` stays as it was.
    virtual void loadItems(const std::vector<MenuItemRecord>& items);
    virtual void set(std::int32_t i);
    virtual void clearMenu();
    // "up", "down", "left" or "right".
    virtual void move(const std::string& direction);
    virtual void updateMenuItems();

protected:
    // Plays the move sound and keeps `index` inside the list after a move.
    void beginMove();
    void endMove();

private:
    void selectCurrent();
};

} // namespace game
