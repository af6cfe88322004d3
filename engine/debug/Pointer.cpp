/*
 * Turns a press or release into a change of the shared selection. update searches the running
 * state for the topmost sprite at the pointer and hands a hit to handleItemClick; without one, a
 * press clears the selection and a release changes nothing.
 */
#include "engine/debug/Pointer.h"

#include <algorithm>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeGameArea.h"
#include "engine/debug/Interaction.h"
#include "engine/debug/icons/GraphicCursorCross.h"
#include "engine/objects/FeSprite.h"

namespace feather {

namespace {
constexpr int32_t KEY_CONTROL = 17;
}

Tool* Pointer::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Pointer";
    setButton(GraphicCursorCross::iconClass());
    setCursor(std::make_shared<GraphicCursorCross>(0, 0));
    return this;
}

void Pointer::update() {
    if (!isActive()) return;
    if (!_brain->pointerJustPressed && !_brain->pointerJustReleased) return;
    std::shared_ptr<FeTypedGroupBase> state = FeG::gameArea ? FeG::gameArea->currentState() : nullptr;
    std::shared_ptr<FeObject> item = state ? pinpointItemInGroup(*state, _brain->featherPointer) : nullptr;
    if (item)
        handleItemClick(item);
    else if (_brain->pointerJustPressed)
        _brain->clearSelection();
}

void Pointer::handleItemClick(const std::shared_ptr<FeObject>& item) {
    auto& selection = *_brain->selectedItems;
    const bool selected = selection.members && std::find(selection.members->begin(), selection.members->end(),
                                                         item) != selection.members->end();
    // With A and B selected, a plain click on C clears both first, while a click on A keeps them.
    // A release on the item just pressed finds it already selected, so it clears nothing.
    if (selection.length > 0 && !_brain->keyPressed(KEY_CONTROL) && !selected) _brain->clearSelection();
    selection.add(item);
}

std::shared_ptr<FeObject> Pointer::pinpointItemInGroup(FeTypedGroupBase& members, FePoint* point) {
    // Runs backwards because later members are drawn over earlier ones, so the first hit is the
    // topmost.
    for (int32_t i = members.length - 1; i >= 0; --i) {
        std::shared_ptr<FeBasic> member = members.basicMemberAt(i);
        if (!member || !member->visible || !member->exists) continue;
        if (auto group = std::dynamic_pointer_cast<FeTypedGroupBase>(member)) {
            // A nested group without a hit does not end the search; earlier members are still
            // tried.
            if (auto found = pinpointItemInGroup(*group, point)) return found;
        } else if (auto sprite = std::dynamic_pointer_cast<FeSprite>(member)) {
            if (sprite->overlapsPoint(point, true)) return sprite;
        }
    }
    return nullptr;
}

} // namespace feather
