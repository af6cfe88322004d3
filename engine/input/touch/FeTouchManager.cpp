/*
 * Turns stage touch events into touch objects and moves each through its life. A begin event takes
 * an object from the inactive ones or makes one, then enters it in both the list and the id cache.
 * Move and end events find it through the cache, while update walks the list and retires released
 * touches. The list and the cache therefore have to change together.
 */
#include "engine/input/touch/FeTouchManager.h"

#include "engine/math/FeMath.h"
#include "platform/input/TouchEvent.h"

namespace feather {

using platform::TouchEvent;

FeTouchManager::FeTouchManager() {
    maxTouchPoints = platform::Multitouch::maxTouchPoints;
    // Adapts a member handler to the general event signature; an event of another type fails the
    // cast and is dropped. The listener holds a plain this, so it must not run after the manager
    // is gone.
    auto touch = [this](void (FeTouchManager::*handler)(const TouchEvent&)) {
        return [this, handler](platform::Event& e) {
            if (auto* t = dynamic_cast<TouchEvent*>(&e)) (this->*handler)(*t);
        };
    };
    _stageListeners.listen(TouchEvent::TOUCH_BEGIN, touch(&FeTouchManager::handleTouchBegin));
    _stageListeners.listen(TouchEvent::TOUCH_END, touch(&FeTouchManager::handleTouchEnd));
    _stageListeners.listen(TouchEvent::TOUCH_MOVE, touch(&FeTouchManager::handleTouchMove));
}

std::shared_ptr<FeTouch> FeTouchManager::getByID(int touchPointID) const {
    auto it = _touchesCache.find(touchPointID);
    return it == _touchesCache.end() ? nullptr : it->second;
}

std::shared_ptr<FeTouch> FeTouchManager::getFirst() const {
    return list.empty() ? nullptr : list.front();
}

void FeTouchManager::destroy() {
    for (auto& t : list)
        t->destroy();
    for (auto& t : _inactiveTouches)
        t->destroy();
    list.clear();
    _inactiveTouches.clear();
    _touchesCache.clear();
    // Begin events test this flag, so one that arrives later adds no touch; move and end events
    // find nothing in the emptied cache.
    _destroyed = true;
}

std::vector<std::shared_ptr<FeTouch>> FeTouchManager::justStarted() const {
    std::vector<std::shared_ptr<FeTouch>> touches;
    return justStarted(touches);
}

std::vector<std::shared_ptr<FeTouch>>&
FeTouchManager::justStarted(std::vector<std::shared_ptr<FeTouch>>& touches) const {
    touches.clear();
    for (const auto& t : list)
        if (t->get_justPressed()) touches.push_back(t);
    return touches;
}

std::vector<std::shared_ptr<FeTouch>> FeTouchManager::justReleased() const {
    std::vector<std::shared_ptr<FeTouch>> touches;
    return justReleased(touches);
}

std::vector<std::shared_ptr<FeTouch>>&
FeTouchManager::justReleased(std::vector<std::shared_ptr<FeTouch>>& touches) const {
    touches.clear();
    for (const auto& t : list)
        if (t->get_justReleased()) touches.push_back(t);
    return touches;
}

void FeTouchManager::reset() {
    // Later move and end events of these fingers find no entry and are ignored until a new begin
    // event.
    _touchesCache.clear();
    for (auto& t : list) {
        t->input.reset();
        _inactiveTouches.push_back(t);
    }
    list.clear();
}

void FeTouchManager::handleTouchBegin(const TouchEvent& event) {
    if (_destroyed) return;
    const int x = FeMath::toInt(event.stageX), y = FeMath::toInt(event.stageY);
    auto touch = getByID(event.touchPointID);
    // An id still in the cache belongs to a touch update has not retired, so that object is moved
    // and pressed again instead of adding a second one for the id.
    if (touch != nullptr)
        touch->setXY(x, y);
    else
        touch = recycle(x, y, event.touchPointID);
    touch->press();
}

void FeTouchManager::handleTouchMove(const TouchEvent& event) {
    if (auto touch = getByID(event.touchPointID))
        touch->setXY(FeMath::toInt(event.stageX), FeMath::toInt(event.stageY));
}

void FeTouchManager::handleTouchEnd(const TouchEvent& event) {
    if (auto touch = getByID(event.touchPointID)) touch->input.release();
}

std::shared_ptr<FeTouch> FeTouchManager::add(const std::shared_ptr<FeTouch>& touch) {
    list.push_back(touch);
    _touchesCache[touch->input.ID] = touch;
    return touch;
}

std::shared_ptr<FeTouch> FeTouchManager::recycle(int x, int y, int pointID) {
    if (!_inactiveTouches.empty()) {
        auto touch = _inactiveTouches.back();
        _inactiveTouches.pop_back();
        touch->recycle(x, y, pointID);
        return add(touch);
    }
    return add(std::make_shared<FeTouch>(x, y, pointID));
}

void FeTouchManager::update() {
    // Backwards, so that removing a touch never skips another.
    for (std::size_t i = list.size(); i-- > 0;) {
        auto touch = list[i];
        // Tested before the touch's own update, so a touch that becomes RELEASED during this step
        // stays listed until the next one.
        if (touch->input.current == FeInputStatus::RELEASED) {
            touch->input.reset();
            _touchesCache.erase(touch->input.ID);
            // Erasing shifts only touches already handled: with three touches and i = 1, the one
            // at 2 moves to 1 and the loop goes on with 0.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            _inactiveTouches.push_back(touch);
        } else {
            touch->update();
        }
    }
}

} // namespace feather
