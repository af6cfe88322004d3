/*
 * Connects a tool to its window: a click on the button goes through onButtonClicked to the
 * window's setActiveTool, and the cursor picture is registered there under the tool's name.
 */
#include "engine/debug/Tool.h"

#include "engine/debug/Interaction.h"
#include "engine/text/FeSystemButton.h"

namespace feather {

Tool* Tool::init(Interaction* brain) {
    _brain = brain;
    return this;
}

bool Tool::isActive() {
    return _brain != nullptr && _brain->activeTool.get() == this && _brain->visible;
}

void Tool::setButton(const DebuggerIconClass& icon) {
    // The button lives in the window, which may outlast the tool.
    std::weak_ptr<platform::DisplayObject> self = weak_from_this();
    button = std::make_shared<FeSystemButton>(
        icon.create({0, 0}),
        [self] {
            // A click after the tool is gone does nothing.
            if (auto tool = std::static_pointer_cast<Tool>(self.lock())) tool->onButtonClicked();
        },
        true);
    button->set_toggled(true);
}

void Tool::setCursor(const std::shared_ptr<platform::BitmapData>& icon) {
    cursor = icon;
    // Needs _brain and _name set already; without a window the picture is kept but not registered.
    if (_brain != nullptr) _brain->registerCustomCursor(_name, icon);
}

void Tool::onButtonClicked() {
    // shared_from_this requires the tool to be owned by a shared_ptr.
    if (_brain != nullptr) _brain->setActiveTool(std::static_pointer_cast<Tool>(shared_from_this()));
}

std::string Tool::getName() {
    return _name;
}

} // namespace feather
