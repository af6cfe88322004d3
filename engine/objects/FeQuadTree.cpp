/*
 * Finds the pairs of objects whose boxes met during a frame, without comparing every object with
 * every other. load flattens the groups and sends each object down from the root; addObject
 * creates quadrants as they are needed and puts the object in the list of each node it ends up in.
 * execute then walks the tree and has overlapNode compare objects within one node's lists only,
 * calling the callbacks for pairs that meet. The nodes work on the root's CallState, through which
 * the current object, its edges and the candidate list are passed instead of arguments. destroy
 * hands trees and list entries back to their pools.
 */
#include "engine/objects/FeQuadTree.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/base/FeStatics.h"
#include "engine/core/base/FeTypedGroupBase.h"
#include "engine/math/FeMath.h"
#include "engine/math/FePoint.h"
#include "engine/objects/FeLinkedList.h"
#include "engine/objects/FeObject.h"

namespace feather {

int32_t FeQuadTree::divisions = 6;
// Restores the initial value given above, so the two numbers must stay equal.
const FeStatics::Entry quadTreeDivisionsReset{FeStatics::Stage::Values, [] { FeQuadTree::divisions = 6; }};

FeQuadTree::FeQuadTree(double X, double Y, double Width, double Height, FeQuadTree* Parent)
    : FeRect(X, Y, Width, Height) {
    reset(X, Y, Width, Height, Parent);
}

// A pooled tree has no lists and may carry old bounds, so it must go through reset before anything
// is added.
FeQuadTree* FeQuadTree::recycle(double X, double Y, double Width, double Height, FeQuadTree* Parent) {
    FeQuadTree* tree = _pool().take();
    tree->reset(X, Y, Width, Height, Parent);
    return tree;
}

void FeQuadTree::clearCache() {
    for (FeQuadTree* tree : _pool().clear())
        delete tree;
}

// Adds up full levels of 1, 4, 16 and so on until a node is too small to divide. For 640 by 480
// and 6 divisions the limit is 93: the widths 640, 320 and 160 divide and 80 does not, giving 1 +
// 4 + 16 + 64 = 85.
int64_t FeQuadTree::mostNodes(double Width, double Height, int32_t Divisions) {
    if (Divisions <= 0) return 1;
    // The same rule as reset's: a node divides while its width or height is above the root's smallest.
    const double smallest = FeMath::toInt(std::floor((Width + Height) / (2.0 * Divisions)));
    int64_t nodes = 0;
    int64_t level = 1;
    for (double w = Width, h = Height;; w *= 0.5, h *= 0.5) {
        nodes += level;
        // Past a few hundred thousand nodes the area is no court: stop before the count means nothing.
        if (!(w > smallest || h > smallest) || nodes > (int64_t{1} << 20)) break;
        level *= 4;
    }
    return nodes;
}

// Only the shortfall against what is free now is allocated. With 85 nodes and 10 objects the lists
// need 85 * 12 = 1020 entries, so 1000 free ones are topped up by 20.
void FeQuadTree::prepare(double Width, double Height, int32_t Divisions, int32_t Objects) {
    const int64_t nodes = mostNodes(Width, Height, Divisions);
    const int64_t free = _pool().get_length();
    if (nodes > free) _pool().preAllocate(static_cast<int32_t>(std::min<int64_t>(nodes - free, INT32_MAX)));
    // A node starts with an empty entry in each of its two lists, and an object takes at most one entry
    // in each node: placed there, or copied from its parent as the node is made.
    const int64_t entries = nodes * (2 + std::max(Objects, 0));
    FePool<FeLinkedList>& lists = FeLinkedList::_pool();
    const int64_t freeEntries = lists.get_length();
    if (entries > freeEntries)
        lists.preAllocate(static_cast<int32_t>(std::min<int64_t>(entries - freeEntries, INT32_MAX)));
}

namespace {

// A list starts as one empty node, which the first object fills; later objects get nodes of their own.
void append(FeLinkedList*& tail, const std::shared_ptr<FeObject>& object) {
    // tail is a reference to the caller's pointer, so it moves on with the list and the next
    // append needs no walk from the head.
    if (tail->object != nullptr) {
        FeLinkedList* appended = FeLinkedList::recycle();
        tail->next = appended;
        tail = appended;
    }
    tail->object = object;
}

// The box an object covered over the frame, from its last position to its current one.
struct SweptHull {
    // An object 16 wide that moved from x 10 to x 25 gets x 10 and width 16 + 15 = 31, reaching to
    // 41, its current right edge. The object's last must not be null.
    explicit SweptHull(FeObject& object)
        : x(std::fmin(object.x, object.last->x)), y(std::fmin(object.y, object.last->y)),
          width(object.get_width() + std::fabs(object.x - object.last->x)),
          height(object.get_height() + std::fabs(object.y - object.last->y)) {}
    double x;
    double y;
    double width;
    double height;
};

} // namespace

// An empty list still has one entry without an object, so the head's object is tested, not just
// the pointer.
void FeQuadTree::copyList(FeLinkedList* from, FeLinkedList*& tail) {
    if (from == nullptr || from->object == nullptr) return;
    for (FeLinkedList* node = from; node != nullptr; node = node->next)
        append(tail, node->object);
}

// Takes two fresh list entries without giving back old ones, so it is meant for a new or pooled
// tree, not for one in use.
void FeQuadTree::reset(double X, double Y, double Width, double Height, FeQuadTree* Parent) {
    x = X;
    y = Y;
    width = Width;
    height = Height;
    exists = true;
    _headA = _tailA = FeLinkedList::recycle();
    _headB = _tailB = FeLinkedList::recycle();
    if (Parent != nullptr) {
        // A child made late must also hold the objects that cover its parent completely, because
        // those were put in the parent's list and not passed down to quadrants that did not exist
        // yet.
        _state = Parent->_state;
        copyList(Parent->_headA, _tailA);
        copyList(Parent->_headB, _tailB);
    } else {
        // Set again for each root, since a recycled tree may have been a child before and still
        // point to another root's state.
        _state = &_ownState;
        _state->_min = FeMath::toInt(std::floor((width + height) / (2.0 * divisions)));
    }
    // Either side is enough, so a long narrow node keeps dividing, and both its sides are halved,
    // until the longer one is within the limit.
    _canSubdivide = width > _state->_min || height > _state->_min;
    _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
    _leftEdge = x;
    _rightEdge = x + width;
    _halfWidth = width * 0.5;
    _midpointX = _leftEdge + _halfWidth;
    _topEdge = y;
    _bottomEdge = y + height;
    _halfHeight = height * 0.5;
    _midpointY = _topEdge + _halfHeight;
}

// Must run before execute. Without a second group, the objects of the first are compared with each
// other.
void FeQuadTree::load(const std::shared_ptr<FeBasic>& ObjectOrGroup1,
                      const std::shared_ptr<FeBasic>& ObjectOrGroup2, const FeOverlapNotify& NotifyCallback,
                      const FeOverlapProcess& ProcessCallback) {
    add(ObjectOrGroup1, A_LIST);
    if (ObjectOrGroup2 != nullptr) {
        add(ObjectOrGroup2, B_LIST);
        _state->_useBothLists = true;
    } else {
        _state->_useBothLists = false;
    }
    _state->_notifyCallback = NotifyCallback;
    _state->_processingCallback = ProcessCallback;
}

// Nested groups are followed down to single objects, all going to the same list. Null slots and
// members that do not exist are skipped along with everything below them.
void FeQuadTree::add(const std::shared_ptr<FeBasic>& ObjectOrGroup, int32_t list) {
    _state->_list = list;
    if (auto group = FeTypedGroupBase::resolveGroup(ObjectOrGroup)) {
        const int32_t length = group->length;
        for (int32_t i = 0; i < length; ++i) {
            std::shared_ptr<FeBasic> member = group->basicMemberAt(i);
            if (member != nullptr && member->exists) add(member, list);
        }
    } else {
        addOneObject(ObjectOrGroup);
    }
}

void FeQuadTree::addOneObject(const std::shared_ptr<FeBasic>& basic) {
    // Only objects have boxes; anything else in a group cannot be placed.
    auto* object = dynamic_cast<FeObject*>(basic.get());
    if (object == nullptr || !object->exists || object->allowCollisions == FeObject::NONE) return;
    CallState& s = *_state;
    // Shares ownership with basic while pointing to its FeObject part, so list entries keep the
    // object alive during the callbacks.
    s._object = std::shared_ptr<FeObject>(basic, object);
    // The edges are worked out once here and read by every node the object passes through, so they
    // must be set before addObject.
    s._objectLeftEdge = object->x;
    s._objectTopEdge = object->y;
    s._objectRightEdge = object->x + object->get_width();
    s._objectBottomEdge = object->y + object->get_height();
    addObject();
}

// Creates the quadrant on first use. Its reset copies this node's lists first, then the current
// object is added.
void FeQuadTree::passTo(FeQuadTree*& child, double childX, double childY) {
    if (child == nullptr) child = recycle(childX, childY, _halfWidth, _halfHeight, this);
    child->addObject();
}

// Stores the object here if the node cannot divide or lies entirely within the object's box;
// otherwise passes it to the quadrants it touches. An object wholly outside a root that can divide
// matches no quadrant and is not placed.
void FeQuadTree::addObject() {
    const CallState& s = *_state;
    const double left = s._objectLeftEdge;
    const double right = s._objectRightEdge;
    const double top = s._objectTopEdge;
    const double bottom = s._objectBottomEdge;

    if (!_canSubdivide ||
        (_leftEdge >= left && _rightEdge <= right && _topEdge >= top && _bottomEdge <= bottom)) {
        addToList();
        return;
    }

    // Wholly inside one quadrant: that quadrant only.
    if (left > _leftEdge && right < _midpointX) {
        if (top > _topEdge && bottom < _midpointY) {
            passTo(_northWestTree, _leftEdge, _topEdge);
            return;
        }
        if (top > _midpointY && bottom < _bottomEdge) {
            passTo(_southWestTree, _leftEdge, _midpointY);
            return;
        }
    }
    if (left > _midpointX && right < _rightEdge) {
        if (top > _topEdge && bottom < _midpointY) {
            passTo(_northEastTree, _midpointX, _topEdge);
            return;
        }
        if (top > _midpointY && bottom < _bottomEdge) {
            passTo(_southEastTree, _midpointX, _midpointY);
            return;
        }
    }

    // Straddling: every quadrant it partly covers.
    if (right > _leftEdge && left < _midpointX && bottom > _topEdge && top < _midpointY)
        passTo(_northWestTree, _leftEdge, _topEdge);
    // The four tests are independent. In a 640 by 480 root at 0, 0, a box from x 300 to 330 and y
    // 100 to 120 crosses the middle at 320 and goes into both upper quadrants. A box starting
    // exactly at 320 goes only into the right one.
    if (right > _midpointX && left < _rightEdge && bottom > _topEdge && top < _midpointY)
        passTo(_northEastTree, _midpointX, _topEdge);
    if (right > _midpointX && left < _rightEdge && bottom > _midpointY && top < _bottomEdge)
        passTo(_southEastTree, _midpointX, _midpointY);
    if (right > _leftEdge && left < _midpointX && bottom > _midpointY && top < _bottomEdge)
        passTo(_southWestTree, _leftEdge, _midpointY);
}

// Existing quadrants get the object too, because pairs are compared only within one node;
// quadrants made later copy it in reset.
void FeQuadTree::addToList() {
    const CallState& s = *_state;
    append(s._list == A_LIST ? _tailA : _tailB, s._object);
    if (!_canSubdivide) return;
    if (_northWestTree != nullptr) _northWestTree->addToList();
    if (_northEastTree != nullptr) _northEastTree->addToList();
    if (_southEastTree != nullptr) _southEastTree->addToList();
    if (_southWestTree != nullptr) _southWestTree->addToList();
}

// Compares this node's lists, then those of each quadrant, whatever the earlier results were. Two
// objects that share several nodes are compared in each of them, so the callbacks can be called
// more than once for one pair.
bool FeQuadTree::execute() {
    CallState& s = *_state;
    bool overlapProcessed = false;
    if (_headA->object != nullptr) {
        for (FeLinkedList* node = _headA; node != nullptr; node = node->next) {
            s._object = node->object;
            // With one list the candidates start after the current entry, so a, b, c gives a-b,
            // a-c and b-c, with no pair repeated within the node.
            FeLinkedList* candidates = s._useBothLists ? _headB : node->next;
            // Tested here as well as in addOneObject, because an earlier callback may have changed
            // the object since it was placed.
            if (s._object != nullptr && s._object->exists && s._object->allowCollisions > 0 &&
                candidates != nullptr && candidates->object != nullptr) {
                s._iterator = candidates;
                if (overlapNode()) overlapProcessed = true;
            }
        }
    }
    if (_northWestTree != nullptr && _northWestTree->execute()) overlapProcessed = true;
    if (_northEastTree != nullptr && _northEastTree->execute()) overlapProcessed = true;
    if (_southEastTree != nullptr && _southEastTree->execute()) overlapProcessed = true;
    if (_southWestTree != nullptr && _southWestTree->execute()) overlapProcessed = true;
    return overlapProcessed;
}

// Compares s._object with the list starting at s._iterator; execute sets both just before the
// call.
bool FeQuadTree::overlapNode() {
    CallState& s = *_state;
    // Kept by value: a callback may change what the shared state holds.
    const std::shared_ptr<FeObject> object = s._object;
    // A destroyed object has given its points back and has no motion to sweep.
    if (object->last == nullptr) return false;
    // Taken once for the whole walk: if a callback moves the object, the remaining candidates are
    // still tested against this box. Each candidate's own box is taken fresh.
    const SweptHull hull(*object);

    bool overlapProcessed = false;
    for (FeLinkedList* iterator = s._iterator; iterator != nullptr; iterator = iterator->next) {
        const std::shared_ptr<FeObject>& check = iterator->object;
        // The same object can meet itself when it is in both groups.
        if (check == nullptr || check == object || !check->exists || check->allowCollisions <= 0 ||
            check->last == nullptr)
            continue;
        const SweptHull checkHull(*check);
        // The comparisons are strict, so boxes that merely touch do not meet: one from 0 to 16 and
        // one from 16 to 32 fail, as 16 is not above 16.
        if (hull.x + hull.width > checkHull.x && hull.x < checkHull.x + checkHull.width &&
            hull.y + hull.height > checkHull.y && hull.y < checkHull.y + checkHull.height) {
            // Without a process callback every meeting pair counts. One that returns false keeps
            // the pair from the notify callback and from the result.
            if (!s._processingCallback || s._processingCallback(object, check)) {
                overlapProcessed = true;
                if (s._notifyCallback) s._notifyCallback(object, check);
            }
        }
    }
    return overlapProcessed;
}

// Meant for the root: the shared state is cleared before the nodes go back, so that a pooled tree
// does not keep the last object or anything the callbacks hold alive.
void FeQuadTree::destroy() {
    if (!exists) return;
    CallState& s = *_state;
    s._object = nullptr;
    s._processingCallback = nullptr;
    s._notifyCallback = nullptr;
    s._iterator = nullptr;
    giveBack(FeLinkedList::_pool(), _pool());
}

// The whole tree in one walk, without a virtual call or a pool's own destroy call per node.
void FeQuadTree::giveBack(FePool<FeLinkedList>& lists, FePool<FeQuadTree>& trees) {
    // Each tail is in its head's chain, so giving back the heads returns every node.
    FeLinkedList::giveBack(_headA, lists);
    FeLinkedList::giveBack(_headB, lists);
    _headA = _headB = _tailA = _tailB = nullptr;
    for (FeQuadTree* child : {_northWestTree, _northEastTree, _southWestTree, _southEastTree})
        if (child != nullptr && child->exists) child->giveBack(lists, trees);
    _northWestTree = _northEastTree = _southWestTree = _southEastTree = nullptr;
    exists = false;
    // Must come last: from here on the tree belongs to the pool, and debug builds make its fields
    // unreadable.
    trees.putReleased(this);
}

} // namespace feather
