#pragma once
#include <memory>
#include <vector>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/input/IFeInputManager.h"

namespace feather {

class FeKeyboard;
class FeMouse;
class FeTouchManager;
class FeGamepadManager;

// Keeps the input managers in the order they were added, at most one per simple class name, and resets
// them together.
class InputFrontEnd : public IFeDestroyable {
public:
    std::vector<std::shared_ptr<IFeInputManager>> list;
    bool resetOnStateSwitch = true;

    // Each appends the manager unless one whose class has the same simple name (the part after the last
    // namespace) is listed already; returns the given one.
    std::shared_ptr<FeKeyboard>
    add_feather_input_keyboard_FeKeyboard(const std::shared_ptr<FeKeyboard>& input);
    std::shared_ptr<FeMouse> add_feather_input_mouse_FeMouse(const std::shared_ptr<FeMouse>& input);
    std::shared_ptr<FeTouchManager>
    add_feather_input_touch_FeTouchManager(const std::shared_ptr<FeTouchManager>& input);
    std::shared_ptr<FeGamepadManager>
    add_feather_input_gamepad_FeGamepadManager(const std::shared_ptr<FeGamepadManager>& input);

    // Puts the new mouse where the old one was; null when the old one is not listed.
    std::shared_ptr<FeMouse> replace_feather_input_mouse_FeMouse(const std::shared_ptr<FeMouse>& oldInput,
                                                                 const std::shared_ptr<FeMouse>& newInput);

    void onStateSwitch();
    // Each passes the call on to every manager, in list order.
    void reset();
    void update();
    void onFocus();
    void onFocusLost();
    // Destroys every manager; the list keeps them, inert.
    void destroy() override;

private:
    template <class T> std::shared_ptr<T> addUnique(const std::shared_ptr<T>& input);
};

} // namespace feather
