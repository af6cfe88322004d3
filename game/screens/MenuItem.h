#pragma once
#include "engine/core/base/FeTypedGroup.h"

#include <functional>
#include <memory>
#include <string>

namespace feather {
class FeSprite;
}

namespace game {

// One entry of a menu's item list, read by `Menu::loadItems`. An entry with a picture becomes an
// ImageMenuItem; without one (or with a null one) a TextMenuItem showing `name`.
struct MenuItemRecord {
    std::string name;
    std::function<void()> onSelect;
    std::shared_ptr<feather::FeSprite> image = nullptr;
};

// The base of every menu entry: a small group placed by its menu, with the action run on choosing it.
class MenuItem : public feather::FeTypedGroup<feather::FeBasic> {
public:
    MenuItem(double X = 0, double Y = 0, std::function<void()> OnSelect = nullptr);
    ~MenuItem() override = default;

    double x = 0;
    double y = 0;
    std::function<void()> onSelect;

    virtual void highlight() {}
    virtual void unhighlight() {}
    virtual void select();
};

} // namespace game
