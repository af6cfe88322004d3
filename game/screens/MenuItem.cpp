#include "game/screens/MenuItem.h"

namespace game {

MenuItem::MenuItem(double X, double Y, std::function<void()> OnSelect)
    : x(X), y(Y), onSelect(std::move(OnSelect)) {}

void MenuItem::select() {
    // A copy, so an action that swaps this item's callback (or the whole menu) runs to its end.
    if (auto action = onSelect) action();
}

} // namespace game
