/*
 * Keeps an ordered list of children and the parent and stage pointers that go with it. The list
 * owns the children, while they point back with raw pointers, so each change to the list must
 * update both sides. Adding sets the stage on the whole subtree before its events go out; removing
 * sends the events first and clears the stage afterwards. Listeners run in the middle of these
 * calls and may change the tree themselves.
 */
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include <algorithm>

namespace platform {

namespace {
// The list holds shared pointers, so an object stays alive until its turn even if an earlier
// listener drops it from the tree.
void announce(std::vector<std::shared_ptr<DisplayObject>>& objects, const std::string& type) {
    for (size_t i = 0; i < objects.size(); ++i) {
        Event event(type);
        objects[i]->dispatchEvent(event);
    }
}
} // namespace

// Children may outlive the container through other owners, so their raw pointers are cleared. No
// events are sent here.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& child : _children) {
        child->_parent = nullptr;
        child->setStageRecursive(nullptr, nullptr);
    }
}

void DisplayObjectContainer::setStageRecursive(Stage* stage,
                                               std::vector<std::shared_ptr<DisplayObject>>* newlyAdded) {
    DisplayObject::setStageRecursive(stage, newlyAdded);
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->setStageRecursive(stage, newlyAdded);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(const std::shared_ptr<DisplayObject>& child) {
    // The index may be one too high once a child already in this list has been taken out;
    // addChildAt clamps it.
    return addChildAt(child, get_numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(const std::shared_ptr<DisplayObject>& child,
                                                                  int index) {
    if (!child || child.get() == this) return child;
    // A container cannot become its own descendant.
    if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get())) {
        // Looks for the child among this container's ancestors. A loop in the tree would make the
        // walks up the parents and down the children endless.
        for (const DisplayObject* p = this; p; p = p->_parent)
            if (p == asContainer) return child;
    }
    // `child` may name a slot of the list it is being taken out of, so only this copy is used below.
    std::shared_ptr<DisplayObject> keep = child;
    if (keep->_parent) {
        // Moving within the same parent erases directly, so the stage pointer stays set and no
        // stage events are sent. Coming from another parent goes through removeChild, which
        // announces the removal if the child was on the stage.
        if (keep->_parent == this) {
            _children.erase(std::find(_children.begin(), _children.end(), keep));
        } else {
            keep->_parent->removeChild(keep);
        }
    }
    // Clamped only after the removal, which may have shortened the list: with 3 children, moving
    // one to index 3 puts it at 2.
    index = std::clamp(index, 0, get_numChildren());
    _children.insert(_children.begin() + index, keep);
    keep->_parent = this;
    if (_stage && !keep->_stage) {
        // The whole subtree gets its stage first and is announced afterwards, so a listener finds
        // its descendants on the stage too.
        std::vector<std::shared_ptr<DisplayObject>> added;
        keep->setStageRecursive(_stage, &added);
        announce(added, Event::ADDED_TO_STAGE);
    }
    return keep;
}

std::shared_ptr<DisplayObject>
DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return nullptr;
    return removeChildAt(static_cast<int>(it - _children.begin()));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= get_numChildren()) return nullptr;
    // This copy keeps the child alive after the list lets go of it.
    std::shared_ptr<DisplayObject> child = _children[static_cast<size_t>(index)];
    if (child->_stage) {
        // Told while still on the stage, as listeners expect.
        std::vector<std::shared_ptr<DisplayObject>> subtree;
        // Collects the child and all its descendants before a listener runs, each parent ahead of
        // its own children. An explicit stack replaces recursion.
        std::vector<DisplayObject*> stack{child.get()};
        while (!stack.empty()) {
            DisplayObject* o = stack.back();
            stack.pop_back();
            subtree.push_back(o->shared_from_this());
            if (auto* c = dynamic_cast<DisplayObjectContainer*>(o))
                for (auto& k : c->_children)
                    stack.push_back(k.get());
        }
        announce(subtree, Event::REMOVED_FROM_STAGE);
        child->setStageRecursive(nullptr, nullptr);
    }
    // Searched again because a listener may have changed the list, which makes the index
    // unreliable.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    child->_parent = nullptr;
    return child;
}

void DisplayObjectContainer::removeChildren() {
    // Takes the last child each time, so the others need not shift, and checks the list afresh
    // because listeners may change it.
    while (!_children.empty())
        removeChildAt(get_numChildren() - 1);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= get_numChildren()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

int DisplayObjectContainer::getChildIndex(const std::shared_ptr<DisplayObject>& child) const {
    auto it = std::find(_children.begin(), _children.end(), child);
    return it == _children.end() ? -1 : static_cast<int>(it - _children.begin());
}

// The index is the position in the finished list: in A, B, C, moving A to 2 gives B, C, A. A child
// that is not in the list is ignored.
void DisplayObjectContainer::setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
    int at = getChildIndex(child);
    if (at < 0) return;
    // The argument may refer to a slot of _children, which the erase below would overwrite.
    std::shared_ptr<DisplayObject> keep = child;
    _children.erase(_children.begin() + at);
    index = std::clamp(index, 0, get_numChildren());
    _children.insert(_children.begin() + index, keep);
}

// Walks up from the object, so a container contains itself and descendants at any depth; null
// gives false.
bool DisplayObjectContainer::contains(const std::shared_ptr<DisplayObject>& object) const {
    for (const DisplayObject* p = object.get(); p; p = p->get_parent())
        if (p == this) return true;
    return false;
}

} // namespace platform
