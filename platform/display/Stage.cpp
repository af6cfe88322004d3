/*
 * Finds which object a pointer event belongs to and carries the event up to the stage.
 * dispatchPointerEvent calls hitTarget, compares the result with the remembered _pointerOver, and
 * sends out, over and the event itself through bubble. hitTarget first searches for the topmost
 * drawing, then climbs to an object that accepts the pointer. Size and display state changes are
 * also passed to the application's callbacks here.
 */
#include "platform/display/Stage.h"
#include "platform/input/MouseEvent.h"
#include <algorithm>

namespace platform {

Stage::Stage(int width, int height, double frameRate, uint32_t color)
    : color(color), _width(std::max(0, width)), _height(std::max(0, height)), _frameRate(frameRate) {
    _stage = this;
}

namespace {

// The deepest object under the point, children drawn later first. An interactive object closed to the
// pointer and to its children's pointer is skipped with everything in it.
DisplayObject* deepestHit(DisplayObject& object, const Matrix& parent, double x, double y) {
    if (!object.visible) return nullptr;
    const bool interactive = object.isInteractive();
    if (interactive && !object.receivesMouse() && !object.passesMouseToChildren()) return nullptr;
    Matrix m = object.localMatrix();
    // The object's own matrix applies first, then the parent's, which gives a map from local to
    // stage coordinates.
    m.concat(parent);
    const auto& scroll = object.get_scrollRect();
    Matrix inner = m;
    if (scroll) {
        Matrix back = m;
        back.invert();
        const Point local = back.transformPoint(Point(x, y));
        // The visible window starts at the object's origin, so only the size of the scroll
        // rectangle counts here. The negated test also rejects NaN.
        if (!(local.x >= 0 && local.y >= 0 && local.x < scroll->width && local.y < scroll->height))
            return nullptr;
        // Content moves by the negative scroll offset: with scroll x 100, a point 10 into the
        // window lies at content x 110.
        inner = Matrix(1, 0, 0, 1, -scroll->x, -scroll->y);
        inner.concat(m);
    }
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
        const auto& children = container->children();
        for (size_t i = children.size(); i-- > 0;)
            if (DisplayObject* hit = deepestHit(*children[i], inner, x, y)) return hit;
    }
    // Checked only after the children, because an object that refuses the pointer may still pass
    // it to them.
    if (interactive && !object.receivesMouse()) return nullptr;
    Matrix back = inner;
    back.invert();
    const Point local = back.transformPoint(Point(x, y));
    return object.hitTestOwnContent(local.x, local.y) ? &object : nullptr;
}

} // namespace

std::shared_ptr<DisplayObject> Stage::hitTarget(double stageX, double stageY) {
    // The hit may be a non-interactive object, whose drawing then counts for the nearest ancestor
    // that accepts the pointer.
    DisplayObject* hit = nullptr;
    const auto& children = this->children();
    for (size_t i = children.size(); i-- > 0 && !hit;)
        hit = deepestHit(*children[i], Matrix(), stageX, stageY);
    DisplayObject* target = nullptr;
    for (DisplayObject* o = hit; o && o != this; o = o->get_parent())
        if (!target && o->isInteractive() && o->receivesMouse()) target = o;
    // An ancestor that keeps the pointer from its children takes the event itself, the outermost first.
    for (DisplayObject* o = target ? target->get_parent() : nullptr; o && o != this; o = o->get_parent())
        if (!o->passesMouseToChildren() && o->receivesMouse()) target = o;
    // With nothing hit, or no willing object above the hit, the stage itself is the target.
    if (!target) return std::static_pointer_cast<DisplayObject>(shared_from_this());
    return target->shared_from_this();
}

void Stage::bubble(Event& event, const std::shared_ptr<DisplayObject>& target) {
    std::vector<std::shared_ptr<DisplayObject>> own;
    // A nested delivery must not touch _path, which the outer one is still iterating.
    std::vector<std::shared_ptr<DisplayObject>>& path = _deliveryDepth == 0 ? _path : own;
    ++_deliveryDepth;
    struct Leave {
        Stage& stage;
        std::vector<std::shared_ptr<DisplayObject>>& path;
        ~Leave() {
            // Clearing may destroy objects. The depth drops only afterwards, so a delivery started
            // meanwhile still takes its own list.
            path.clear();
            --stage._deliveryDepth;
        }
    } leave{*this, path};
    // The route is fixed before the first listener runs, and holds every object on it alive.
    for (DisplayObject* o = target.get(); o; o = o->get_parent())
        path.push_back(o == target.get() ? target : o->shared_from_this());
    // Set before the first dispatchEvent, which fills in the target only when it is null.
    event.target = target.get();
    for (const auto& o : path) {
        o->dispatchEvent(event);
        // Checked after an object has finished, so its remaining listeners still run unless
        // immediate propagation was stopped.
        if (event.propagationStopped()) break;
    }
}

void Stage::dispatchPointerEvent(MouseEvent& event) {
    std::shared_ptr<DisplayObject> target = hitTarget(event.stageX, event.stageY);
    // An object destroyed since the last event gives null here, and then no "mouseOut" is sent.
    std::shared_ptr<DisplayObject> previous = _pointerOver.lock();
    if (previous != target) {
        // Stored before any listener runs, so a pointer event dispatched from a listener compares
        // with the new target.
        _pointerOver = target;
        // An object that has left this stage gets no "mouseOut", and the stage gets neither
        // "mouseOut" nor "mouseOver" as a target.
        if (previous && previous.get() != this && previous->get_stage() == this) {
            MouseEvent out(MouseEvent::MOUSE_OUT, event.stageX, event.stageY);
            bubble(out, previous);
        }
        if (target.get() != this) {
            MouseEvent over(MouseEvent::MOUSE_OVER, event.stageX, event.stageY);
            bubble(over, target);
        }
    }
    bubble(event, target);
}

void Stage::set_frameRate(double fps) {
    // A rate that is not positive would stop the loop's pacing; keep the old one.
    if (fps > 0.0) _frameRate = fps;
}

void Stage::set_displayState(StageDisplayState state) {
    if (state == _displayState) return;
    // Stored before the callback, so a callback setting the same state again returns at the check
    // above.
    _displayState = state;
    if (onDisplayStateRequest) onDisplayStateRequest(state);
}

void Stage::resize(int width, int height) {
    // The backend hears of the new size before the "resize" listeners do.
    if (onSizeRequest) onSizeRequest(std::max(0, width), std::max(0, height));
    applyWindowSize(width, height);
}

// Negative sizes become 0, and "resize" is dispatched even when the size is unchanged.
void Stage::applyWindowSize(int width, int height) {
    _width = std::max(0, width);
    _height = std::max(0, height);
    Event event(Event::RESIZE);
    dispatchEvent(event);
}

} // namespace platform
