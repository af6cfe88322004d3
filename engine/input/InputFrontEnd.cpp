/*
 * Keeps the list of input managers and passes resets, updates, focus changes and destruction on to
 * them in list order. The typed add functions share one template, which refuses a second manager
 * of the same class name. Slots may be null, so each pass checks before calling.
 */
#include "engine/input/InputFrontEnd.h"

#include "engine/input/FeKeyboard.h"
#include "engine/input/gamepad/FeGamepadManager.h"
#include "engine/input/mouse/FeMouse.h"
#include "engine/input/touch/FeTouchManager.h"
#include "engine/math/FeStringUtil.h"

namespace feather {

template <class T> std::shared_ptr<T> InputFrontEnd::addUnique(const std::shared_ptr<T>& input) {
    // A null manager is never listed. The given manager is returned even when it was refused, so
    // the return value does not show whether it is now updated from here.
    if (input == nullptr) return input;
    // By simple class name: a manager of another namespace with a listed class's name counts as listed.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != nullptr && FeStringUtil::sameClassName(*list[i], *input, true)) return input;
    }
    list.push_back(input);
    return input;
}

std::shared_ptr<FeKeyboard>
InputFrontEnd::add_feather_input_keyboard_FeKeyboard(const std::shared_ptr<FeKeyboard>& input) {
    return addUnique(input);
}

std::shared_ptr<FeMouse>
InputFrontEnd::add_feather_input_mouse_FeMouse(const std::shared_ptr<FeMouse>& input) {
    return addUnique(input);
}

std::shared_ptr<FeTouchManager>
InputFrontEnd::add_feather_input_touch_FeTouchManager(const std::shared_ptr<FeTouchManager>& input) {
    return addUnique(input);
}

std::shared_ptr<FeGamepadManager>
InputFrontEnd::add_feather_input_gamepad_FeGamepadManager(const std::shared_ptr<FeGamepadManager>& input) {
    return addUnique(input);
}

std::shared_ptr<FeMouse>
InputFrontEnd::replace_feather_input_mouse_FeMouse(const std::shared_ptr<FeMouse>& oldInput,
                                                   const std::shared_ptr<FeMouse>& newInput) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The null check keeps a null oldInput from matching an empty slot. The old mouse is not
        // destroyed here, and a null newInput leaves its slot empty.
        if (oldInput != nullptr && list[i] == oldInput) {
            list[i] = newInput;
            return newInput;
        }
    }
    return nullptr;
}

void InputFrontEnd::onStateSwitch() {
    if (resetOnStateSwitch) reset();
}

void InputFrontEnd::reset() {
    // Indexing with the size read afresh on each pass keeps the loop valid if a manager adds
    // another during its call; iterators could be invalidated by the growth.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != nullptr) list[i]->reset();
    }
}

void InputFrontEnd::update() {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != nullptr) list[i]->update();
    }
}

void InputFrontEnd::onFocus() {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != nullptr) list[i]->onFocus();
    }
}

void InputFrontEnd::onFocusLost() {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != nullptr) list[i]->onFocusLost();
    }
}

void InputFrontEnd::destroy() {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != nullptr) list[i]->destroy();
    }
}

} // namespace feather
