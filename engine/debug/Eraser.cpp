/*
 * Kills the selected objects when Delete is pressed or the tool is activated, and with Shift held
 * also takes them out of the current state. Both paths go through doDeletion, which empties the
 * selection afterwards.
 */
#include "engine/debug/Eraser.h"

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeGameArea.h"
#include "engine/debug/Interaction.h"

namespace feather {

namespace {
constexpr int32_t KEY_SHIFT = 16;
constexpr int32_t KEY_DELETE = 46;
} // namespace

Tool* Eraser::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Eraser";
    return this;
}

void Eraser::update() {
    if (_brain == nullptr) return;
    if (_brain->keyJustPressed(KEY_DELETE)) doDeletion(_brain->keyPressed(KEY_SHIFT));
}

void Eraser::activate() {
    if (_brain == nullptr) return;
    doDeletion(_brain->keyPressed(KEY_SHIFT));
    // Activation is a single action, so the tool gives up its active place at once.
    _brain->setActiveTool(nullptr);
}

void Eraser::doDeletion(bool remove) {
    if (_brain == nullptr || !_brain->selectedItems) return;
    findAndDelete(*_brain->selectedItems, remove);
    _brain->selectedItems->clear();
}

void Eraser::findAndDelete(FeTypedGroupBase& items, bool remove) {
    std::shared_ptr<FeTypedGroupBase> state = FeG::gameArea ? FeG::gameArea->currentState() : nullptr;
    for (int32_t i = 0; i < items.length; ++i) {
        std::shared_ptr<FeBasic> member = items.basicMemberAt(i);
        // Groups in the selection are passed over, so neither they nor their members are killed
        // through them.
        if (!member || std::dynamic_pointer_cast<FeTypedGroupBase>(member)) continue;
        member->kill();
        // Without a current state the objects are killed but stay in their groups.
        if (remove && state) removeFromMemory(member, *state);
    }
}

// Searches the group tree depth first and carries on after a match, so an object listed in several
// groups is removed from each.
void Eraser::removeFromMemory(const std::shared_ptr<FeBasic>& object, FeTypedGroupBase& parent) {
    for (int32_t i = 0; i < parent.length; ++i) {
        std::shared_ptr<FeBasic> member = parent.basicMemberAt(i);
        if (!member) continue;
        if (auto group = std::dynamic_pointer_cast<FeTypedGroupBase>(member))
            removeFromMemory(object, *group);
        else if (member == object)
            parent.removeBasic(object, false);
    }
}

} // namespace feather
