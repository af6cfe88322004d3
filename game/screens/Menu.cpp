/*
 * Keeps a list of entries with one highlighted index, and drives it from every active pad and the
 * keyboard. Loading replaces the entries and refreshes the highlight. A move goes through
 * beginMove, a change of index and endMove, which clamps and refreshes; subclasses override move
 * and reuse the two ends. Choosing runs the current entry's action, which may itself reload or
 * destroy the menu, so the input code guards against that.
 */
#include "game/screens/Menu.h"

#include "engine/core/base/FeG.h"
#include "engine/input/FeKey.h"
#include "engine/input/FeKeyboard.h"
#include "engine/input/gamepad/FeGamepad.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/sound/SoundFrontEnd.h"
#include "game/screens/ImageMenuItem.h"
#include "game/screens/TextMenuItem.h"

#include <algorithm>

namespace game {

using feather::FeG;
using feather::FeGamepadInputID;
using feather::FeKey;

Menu::Menu(double X, double Y, std::optional<std::vector<MenuItemRecord>> items) : x(X), y(Y) {
    // Virtual dispatch does not reach a subclass from here, so items passed to this constructor
    // always get the column layout.
    if (items) Menu::loadItems(*items);
}

void Menu::loadItems(const std::vector<MenuItemRecord>& items) {
    clearMenu();
    const double rowHeight = FeG::height * 0.07;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto& record = items[k];
        // With a height of 1080 a row is 75.6 high, so entry 2 sits 151.2 below `y`.
        const double rowY = y + static_cast<double>(k) * rowHeight;
        std::shared_ptr<MenuItem> item;
        if (record.image != nullptr)
            item = std::make_shared<ImageMenuItem>(x, rowY, record.image, record.onSelect);
        else
            item = std::make_shared<TextMenuItem>(x, rowY, record.name, record.onSelect, 44);
        menuItems.push_back(item);
        add(item);
    }
    updateMenuItems();
}

// The index is not clamped: one outside the list highlights nothing, and selectCurrent ignores it.
void Menu::set(std::int32_t i) {
    index = i;
    updateMenuItems();
}

void Menu::clearMenu() {
    // The destroyed items stay in the member list as objects that no longer exist.
    while (!menuItems.empty()) {
        // Each item leaves the list before it is destroyed, so `menuItems` holds no destroyed
        // entry.
        auto item = menuItems.back();
        menuItems.pop_back();
        if (item) item->destroy();
    }
}

void Menu::beginMove() {
    if (FeG::sound) FeG::sound->play(MOVE_SOUND);
}

void Menu::endMove() {
    const auto last = static_cast<std::int32_t>(menuItems.size()) - 1;
    // Stops at the ends without wrapping: with four items 4 becomes 3 and -1 becomes 0. For an
    // empty list `last` is -1, and the outer max still gives 0.
    index = std::max(0, std::min(index, last));
    updateMenuItems();
}

// Left and right change nothing in this column, yet still play the sound.
void Menu::move(const std::string& direction) {
    beginMove();
    if (direction == "up")
        index -= 1;
    else if (direction == "down")
        index += 1;
    endMove();
}

void Menu::updateMenuItems() {
    for (std::size_t i = 0; i < menuItems.size(); ++i) {
        auto item = menuItems[i];
        if (item == nullptr) continue;
        if (static_cast<std::int32_t>(i) == index)
            item->highlight();
        else
            item->unhighlight();
    }
}

void Menu::selectCurrent() {
    if (index < 0 || index >= static_cast<std::int32_t>(menuItems.size())) return;
    // Held for the call: the action may clear or reload this menu.
    auto item = menuItems[static_cast<std::size_t>(index)];
    if (item) item->select();
}

void Menu::update(double elapsed) {
    // Returns before the members update too, so the whole first frame is skipped.
    if (haltOnFirstFrame) {
        haltOnFirstFrame = false;
        return;
    }
    // A chosen action may destroy this menu (a state switch is deferred, but a reload is not).
    auto keepAlive = weak_from_this().lock();
    if (FeG::gamepads) {
        // Any active pad may steer, and two pads pressed in one frame both count.
        for (const auto& pad : FeG::gamepads->getActiveGamepads()) {
            if (pad == nullptr) continue;
            if (pad->anyJustPressed({FeGamepadInputID::LEFT_STICK_DIGITAL_UP, FeGamepadInputID::DPAD_UP}))
                move("up");
            else if (pad->anyJustPressed(
                         {FeGamepadInputID::LEFT_STICK_DIGITAL_DOWN, FeGamepadInputID::DPAD_DOWN}))
                move("down");
            if (pad->anyJustPressed({FeGamepadInputID::LEFT_STICK_DIGITAL_LEFT, FeGamepadInputID::DPAD_LEFT}))
                move("left");
            else if (pad->anyJustPressed(
                         {FeGamepadInputID::LEFT_STICK_DIGITAL_RIGHT, FeGamepadInputID::DPAD_RIGHT}))
                move("right");
            if (pad->anyJustPressed({FeGamepadInputID::A, FeGamepadInputID::START})) selectCurrent();
        }
    }
    if (FeG::keys) {
        auto& keys = *FeG::keys;
        // Unlike on the pads, opposite keys are not exclusive: from index 0, UP stays at 0 and
        // DOWN then goes to 1.
        if (keys.anyJustPressed(std::vector<int>{FeKey::UP})) move("up");
        if (keys.anyJustPressed(std::vector<int>{FeKey::DOWN})) move("down");
        if (keys.anyJustPressed(std::vector<int>{FeKey::LEFT})) move("left");
        if (keys.anyJustPressed(std::vector<int>{FeKey::RIGHT})) move("right");
        if (keys.anyJustPressed(std::vector<int>{FeKey::X, FeKey::ENTER})) selectCurrent();
    }
    // Tested after the input, since a chosen action may have torn this group down.
    if (members != nullptr) FeTypedGroup::update(elapsed);
}

void Menu::destroy() {
    FeTypedGroup::destroy();
    // Drops the second set of references to the items, which the group's own teardown does not
    // cover.
    menuItems.clear();
}

} // namespace game
