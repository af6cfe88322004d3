/*
 * Moves the selected objects by the distance the pointer travelled between two updates. update
 * tracks the held button in _dragging, calls doDragging while it lasts, and stores the pointer
 * afterwards as the base for the next step.
 */
#include "engine/debug/Mover.h"

#include "engine/debug/Interaction.h"
#include "engine/debug/icons/GraphicMoverTool.h"
#include "engine/objects/FeObject.h"

namespace feather {

namespace {
constexpr int32_t MOVER_KEY_SHIFT = 16;
}

Tool* Mover::init(Interaction* brain) {
    Tool::init(brain);
    _lastCursorPosition = FePoint::get();
    // Set before setCursor, which registers the picture under this name.
    _name = "Mover";
    setButton(GraphicMoverTool::iconClass());
    setCursor(std::make_shared<GraphicMoverTool>(0, 0));
    return this;
}

void Mover::update() {
    if (_brain == nullptr) return;
    if (!isActive() && !_brain->keyPressed(MOVER_KEY_SHIFT)) return;
    // The first update of a press only starts the drag, so a stale last position is not used: with
    // 40 stored and the pointer at 52 nothing moves; at 55 in the next update dx is 3.
    if (_brain->pointerPressed && !_dragging)
        _dragging = true;
    else if (_brain->pointerPressed && _dragging)
        doDragging();
    else if (_brain->pointerJustReleased)
        _dragging = false;
    if (_lastCursorPosition && _brain->featherPointer)
        _lastCursorPosition->set(_brain->featherPointer->x, _brain->featherPointer->y);
}

void Mover::doDragging() {
    if (!_lastCursorPosition || !_brain->featherPointer || !_brain->selectedItems) return;
    const double dx = _brain->featherPointer->x - _lastCursorPosition->x;
    const double dy = _brain->featherPointer->y - _lastCursorPosition->y;
    auto& selection = *_brain->selectedItems;
    for (int32_t i = 0; i < selection.length; ++i) {
        std::shared_ptr<FeBasic> member = selection.basicMemberAt(i);
        auto object = std::dynamic_pointer_cast<FeObject>(member);
        // An object destroyed during the drag has given its parts back: it stays where it is.
        if (!object || object->last == nullptr) continue;
        object->set_x(object->x + dx);
        object->set_y(object->y + dy);
    }
}

} // namespace feather
