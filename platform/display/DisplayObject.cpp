/*
 * Computes an object's placement and converts points between its own space and the stage's by
 * walking up the raw parent pointers. It also keeps the stage pointer that the mouse getters
 * depend on.
 */
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include <cmath>
#include <numbers>

namespace platform {

// The order matters: scaling and rotating happen about the object's own origin, and only then is
// it moved to x, y.
Matrix DisplayObject::localMatrix() const {
    Matrix m;
    m.scale(scaleX, scaleY);
    if (rotation != 0.0) m.rotate(rotation * std::numbers::pi / 180.0);
    m.translate(x, y);
    return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* p = _parent; p; p = p->_parent) {
        // A parent's scroll offset shifts its children before the parent's own scale and rotation.
        // The object's own scrollRect is not applied.
        if (p->_scrollRect) m.translate(-p->_scrollRect->x, -p->_scrollRect->y);
        m.concat(p->localMatrix());
    }
    return m;
}

Point DisplayObject::localToGlobal(const Point& p) const {
    return concatenatedMatrix().transformPoint(p);
}

Point DisplayObject::globalToLocal(const Point& p) const {
    Matrix m = concatenatedMatrix();
    m.invert();
    return m.transformPoint(p);
}

double DisplayObject::get_mouseX() const {
    if (!_stage) return 0.0;
    return globalToLocal(Point(_stage->mouseStageX, _stage->mouseStageY)).x;
}

double DisplayObject::get_mouseY() const {
    if (!_stage) return 0.0;
    return globalToLocal(Point(_stage->mouseStageX, _stage->mouseStageY)).y;
}

void DisplayObject::setStageRecursive(Stage* stage, std::vector<std::shared_ptr<DisplayObject>>* newlyAdded) {
    // Only a change from no stage to a stage counts as arriving. shared_from_this needs the object
    // to be owned by a shared_ptr.
    bool arriving = stage && !_stage;
    _stage = stage;
    if (arriving && newlyAdded) newlyAdded->push_back(shared_from_this());
}

} // namespace platform
