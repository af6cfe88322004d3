#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/input/FeStageListeners.h"
#include "engine/input/IFeInputManager.h"
#include "engine/input/touch/FeTouch.h"

namespace platform {
class TouchEvent;
} // namespace platform

namespace feather {

// Keeps one touch per finger on the screen and recycles touch objects whose finger has lifted, so a
// steady number of fingers allocates nothing once warmed up.
class FeTouchManager : public IFeInputManager {
public:
    static inline int maxTouchPoints = 0;

    std::vector<std::shared_ptr<FeTouch>> list;
    std::vector<std::shared_ptr<FeTouch>> _inactiveTouches;
    std::unordered_map<int, std::shared_ptr<FeTouch>> _touchesCache;

    FeTouchManager();
    ~FeTouchManager() override = default;
    FeTouchManager(const FeTouchManager&) = delete;
    FeTouchManager& operator=(const FeTouchManager&) = delete;

    std::shared_ptr<FeTouch> getByID(int touchPointID) const;
    std::shared_ptr<FeTouch> getFirst() const;
    void destroy() override;
    // Empties and refills the given list, or returns a new one.
    std::vector<std::shared_ptr<FeTouch>> justStarted() const;
    std::vector<std::shared_ptr<FeTouch>>& justStarted(std::vector<std::shared_ptr<FeTouch>>& touches) const;
    std::vector<std::shared_ptr<FeTouch>> justReleased() const;
    std::vector<std::shared_ptr<FeTouch>>& justReleased(std::vector<std::shared_ptr<FeTouch>>& touches) const;
    // Ends every touch at once, without swipes.
    void reset() override;
    void handleTouchBegin(const platform::TouchEvent& event);
    void handleTouchEnd(const platform::TouchEvent& event);
    void handleTouchMove(const platform::TouchEvent& event);
    std::shared_ptr<FeTouch> add(const std::shared_ptr<FeTouch>& touch);
    std::shared_ptr<FeTouch> recycle(int x, int y, int pointID);
    void update() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }

private:
    bool _destroyed = false;
    FeStageListeners _stageListeners;
};

} // namespace feather
