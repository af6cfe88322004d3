/*
 * Moves an object along a list of points by setting its velocity towards one point at a time.
 * start stores the list and settings and calls restart, which picks the first point and the
 * direction through the list. On each call, update measures from the object to the current point,
 * lets advancePath snap and step on once that point is within one step's travel, and aims the
 * velocity with calculateVelocity. onEnd closes a run and gives the object back the immovable flag
 * that update saved.
 */
#include "engine/objects/FePath.h"

#include <algorithm>
#include <cmath>

#include "engine/math/FeDestroyUtil.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeObject.h"

namespace feather {

FePoint* FePath::_point = FePoint::get(0, 0);

// A list passed in is shared with the caller, not copied; without one the path starts with an
// empty list.
FePath::FePath(std::shared_ptr<Nodes> Path) : _nodes(Path ? std::move(Path) : std::make_shared<Nodes>()) {}

FePoint* FePath::nodeAt(int32_t index) const {
    if (index < 0 || index >= count()) return nullptr;
    return (*_nodes)[static_cast<size_t>(index)];
}

FePath* FePath::reset() {
    autoCenter = true;
    return this;
}

FePath* FePath::setProperties(double Speed, int32_t Mode, bool AutoRotate) {
    // The sign is dropped because direction comes from the points and _inc; with a negative speed
    // the distance test in update could never succeed.
    speed = std::fabs(Speed);
    _mode = Mode;
    _autoRotate = AutoRotate;
    return this;
}

FePath* FePath::start(std::shared_ptr<Nodes> Nodes, double Speed, int32_t Mode, bool AutoRotate,
                      bool NodesAsReference) {
    // Null keeps the present list, so a path filled with add can be started as it is. The copy
    // holds the same point pointers: only the list is separate from the caller's, not the points.
    if (Nodes != nullptr) _nodes = NodesAsReference ? Nodes : std::make_shared<FePath::Nodes>(*Nodes);
    setProperties(Speed, Mode, AutoRotate);
    if (count() > 0) restart();
    return this;
}

FePath* FePath::restart() {
    finished = false;
    _firstUpdate = true;
    active = count() > 0;
    if (!active) return this;
    // With five points a backward run starts at index 4 and steps by -1. A YOYO run starts forward
    // at 0 and turns round in advancePath.
    if ((_mode & BACKWARD) != 0 || (_mode & LOOP_BACKWARD) != 0) {
        nodeIndex = count() - 1;
        _inc = -1;
    } else {
        nodeIndex = 0;
        _inc = 1;
    }
    return this;
}

// Puts the object on the given point and heads for the one after it, since advancePath snaps to
// nodeIndex before stepping. With four points, 9 is clamped to 3; in FORWARD mode the step to 4
// then ends the path at once.
FePath* FePath::setNode(int32_t Index) {
    if (Index < 0)
        Index = 0;
    else if (Index > count() - 1)
        Index = std::max(count() - 1, 0);
    nodeIndex = Index;
    advancePath();
    return this;
}

// Sets the spot that is compared with the points: the object's centre with autoCenter, otherwise
// its x and y. The snap in advancePath subtracts the same half size, so the two must change
// together.
void FePath::setReferencePoint(FeObject& target) {
    _point->set(target.x, target.y);
    if (autoCenter) _point->add(target.get_width() * 0.5, target.get_height() * 0.5);
}

void FePath::update(double elapsed) {
    auto target = object.lock();
    if (target == nullptr) return;

    if (_firstUpdate) {
        _wasObjectImmovable = target->immovable;
        target->set_immovable(true);
        _firstUpdate = false;
    }

    setReferencePoint(*target);
    FePoint* node = nodeAt(nodeIndex);
    // The list was edited under a running path so that the current point is gone: nothing to head for.
    if (node == nullptr) return;
    const double deltaX = node->x - _point->x;
    const double deltaY = node->y - _point->y;
    const bool horizontalOnly = (_mode & HORIZONTAL_ONLY) != 0;
    const bool verticalOnly = (_mode & VERTICAL_ONLY) != 0;

    // The distance covered in this update. At speed 100 and elapsed 0.02 it is 2, so a point 1.5
    // away counts as reached and is snapped to instead of being overshot.
    const double step = speed * elapsed;
    bool reached;
    if (horizontalOnly)
        reached = std::fabs(deltaX) < step;
    else if (verticalOnly)
        reached = std::fabs(deltaY) < step;
    else
        reached = std::sqrt(deltaX * deltaX + deltaY * deltaY) < step;
    if (reached) node = advancePath();

    // advancePath may have run onComplete, and a callback that destroys the path clears object, so
    // it is locked again before use.
    target = object.lock();
    if (target == nullptr || speed == 0) return;
    // The snap moved the object, so the reference point must be taken again before aiming at the
    // next point.
    setReferencePoint(*target);
    // Subtracting and adding half the size can leave a rounding difference. Without the tolerance,
    // an object already on its point would be sent off at full speed.
    if (node != nullptr && std::fabs(_point->x - node->x) <= 1e-7 && std::fabs(_point->y - node->y) <= 1e-7)
        target->velocity->set(0, 0);
    else if (node != nullptr)
        calculateVelocity(node, horizontalOnly, verticalOnly);

    if (_autoRotate) {
        target->angularVelocity = 0;
        target->angularAcceleration = 0;
        target->set_angle(angle);
    }
    // Stops the velocity that may just have been set. If onComplete called restart, finished is
    // false again and the new run goes on.
    if (finished) cancel();
}

// Relies on _point having been set for this object just before. On a single axis the other
// velocity component is left alone, so gravity or other motion can still act there.
void FePath::calculateVelocity(FePoint* Node, bool HorizontalOnly, bool VerticalOnly) {
    auto target = object.lock();
    if (target == nullptr) return;
    FePoint* velocity = target->velocity;
    if (HorizontalOnly || _point->y == Node->y) {
        velocity->set_x(_point->x < Node->x ? speed : -speed);
        angle = velocity->x < 0 ? -90 : 90;
        if (!HorizontalOnly) velocity->set_y(0);
    } else if (VerticalOnly || _point->x == Node->x) {
        velocity->set_y(_point->y < Node->y ? speed : -speed);
        angle = velocity->y < 0 ? 0 : 180;
        if (!VerticalOnly) velocity->set_x(0);
    } else {
        // Angle 0 points up, so an upward velocity is turned by the angle to the point. At speed
        // 100, a point up and to the right at 45 degrees gives about (70.7, -70.7).
        angle = _point->angleBetween(Node);
        velocity->set(0, -speed);
        FePoint pivot;
        velocity->rotate(&pivot, angle);
    }
}

// Snaps the object to the current point, steps nodeIndex by _inc and applies the end rule. The
// modes are tested in order, so BACKWARD wins over any loop bit. Only the one-way modes call
// onEnd; the others keep running and report onComplete at each wrap or turn.
FePoint* FePath::advancePath(bool Snap) {
    auto target = object.lock();
    if (Snap && target != nullptr) {
        if (FePoint* oldNode = nodeAt(nodeIndex)) {
            if ((_mode & VERTICAL_ONLY) == 0)
                target->set_x(oldNode->x - (autoCenter ? target->get_width() * 0.5 : 0));
            if ((_mode & HORIZONTAL_ONLY) == 0)
                target->set_y(oldNode->y - (autoCenter ? target->get_height() * 0.5 : 0));
        }
    }

    bool callComplete = false;
    nodeIndex += _inc;
    const int32_t n = count();
    if ((_mode & BACKWARD) != 0) {
        if (nodeIndex < 0) {
            nodeIndex = 0;
            callComplete = true;
            onEnd();
        }
    } else if ((_mode & LOOP_FORWARD) != 0) {
        if (nodeIndex >= n) {
            callComplete = true;
            nodeIndex = 0;
        }
    } else if ((_mode & LOOP_BACKWARD) != 0) {
        if (nodeIndex < 0) {
            nodeIndex = std::max(n - 1, 0);
            callComplete = true;
        }
    } else if ((_mode & YOYO) != 0) {
        if (_inc > 0) {
            if (nodeIndex >= n) {
                // The end point was just reached, so the way back starts one before it: with four
                // points, index 4 becomes 2, and on the other side -1 becomes 1. A single point
                // stays at 0.
                nodeIndex = std::max(n - 2, 0);
                callComplete = true;
                _inc = -_inc;
            }
        } else if (nodeIndex < 0) {
            nodeIndex = n <= 1 ? std::max(n - 1, 0) : 1;
            callComplete = true;
            _inc = -_inc;
        }
    } else if (nodeIndex >= n) {
        nodeIndex = n - 1;
        callComplete = true;
        onEnd();
    }

    if (callComplete && onComplete) onComplete(this);
    // Read after the callback, so a restart or an edited list takes effect at once.
    return nodeAt(nodeIndex);
}

FePath* FePath::cancel() {
    onEnd();
    if (auto target = object.lock()) target->velocity->set(0, 0);
    return this;
}

// May run twice for one ending, from advancePath and then from cancel; emptying the saved flag
// makes the second call leave immovable alone.
void FePath::onEnd() {
    finished = true;
    active = false;
    auto target = object.lock();
    if (_wasObjectImmovable.has_value() && target != nullptr) target->set_immovable(*_wasObjectImmovable);
    _wasObjectImmovable.reset();
}

void FePath::destroy() {
    if (_nodes != nullptr) FeDestroyUtil::putArray(_nodes.get());
    _nodes = nullptr;
    object.reset();
    onComplete = nullptr;
}

FePath* FePath::add(double X, double Y) {
    if (_nodes) _nodes->push_back(FePoint::get(X, Y));
    return this;
}

// An index past the end appends. nodeIndex is not adjusted, so inserting at or before it changes
// which point a running path heads for.
FePath* FePath::addAt(double X, double Y, int32_t Index) {
    if (Index < 0 || _nodes == nullptr) return this;
    const auto at = static_cast<size_t>(std::min(Index, count()));
    _nodes->insert(_nodes->begin() + static_cast<std::ptrdiff_t>(at), FePoint::get(X, Y));
    return this;
}

FePath* FePath::addPoint(FePoint* Node, bool AsReference) {
    if (_nodes == nullptr) return this;
    _nodes->push_back(AsReference ? Node : FePoint::get(Node->x, Node->y));
    return this;
}

FePath* FePath::addPointAt(FePoint* Node, int32_t Index, bool AsReference) {
    if (Index < 0 || _nodes == nullptr) return this;
    const auto at = static_cast<size_t>(std::min(Index, count()));
    _nodes->insert(_nodes->begin() + static_cast<std::ptrdiff_t>(at),
                   AsReference ? Node : FePoint::get(Node->x, Node->y));
    return this;
}

// Matches the pointer, not the coordinates, and takes out the first match only. The point is
// handed to the caller, not put back in the pool.
FePoint* FePath::remove(FePoint* Node) {
    if (_nodes == nullptr) return nullptr;
    auto it = std::find(_nodes->begin(), _nodes->end(), Node);
    if (it == _nodes->end()) return nullptr;
    _nodes->erase(it);
    return Node;
}

// An index past the end removes the last point: with three points, 7 removes index 2.
FePoint* FePath::removeAt(int32_t Index) {
    if (count() == 0 || Index < 0) return nullptr;
    if (Index >= count() - 1) Index = count() - 1;
    FePoint* removed = (*_nodes)[static_cast<size_t>(Index)];
    _nodes->erase(_nodes->begin() + Index);
    return removed;
}

FePoint* FePath::head() {
    return count() > 0 ? _nodes->front() : nullptr;
}

FePoint* FePath::tail() {
    return count() > 0 ? _nodes->back() : nullptr;
}

std::shared_ptr<FePath::Nodes> FePath::get_nodes() {
    return _nodes;
}

// Shares the given list and keeps the old one on null. nodeIndex stays as it was, and update does
// nothing further if it falls outside the new list.
std::shared_ptr<FePath::Nodes> FePath::set_nodes(std::shared_ptr<Nodes> Nodes) {
    if (Nodes != nullptr) _nodes = std::move(Nodes);
    return _nodes;
}

} // namespace feather
