#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/base/FeStateClass.h"
#include "engine/core/base/FeTypedGroup.h"

namespace feather {

class FeSubState;

// The group that the game object runs as the current screen. It can host one substate at a time;
// opening and closing one only records a request that the next tryUpdate carries out, so a change
// never happens in the middle of an update.
class FeState : public FeTypedGroup<FeBasic> {
public:
    explicit FeState(int MaxSize = 0);
    ~FeState() override = default;

    bool persistentUpdate = false;
    bool persistentDraw = true;
    bool destroySubStates = true;
    std::shared_ptr<FeSubState> subState;
    std::shared_ptr<FeSubState> _requestedSubState;
    bool _requestSubStateReset = false;

    void destroy() override;
    void draw() override;

    virtual void create() {}
    virtual void openSubState(const std::shared_ptr<FeSubState>& SubState);
    virtual void closeSubState();
    virtual void resetSubState();
    // Asked before a switch away from this state is requested; the switch happens only on true.
    virtual bool switchTo(const std::shared_ptr<FeState>& nextState);
    virtual void onFocusLost() {}
    virtual void onFocus() {}
    virtual void onResize(int Width, int Height) {}
    virtual void tryUpdate(double elapsed);
    virtual uint32_t get_bgColor();
    virtual uint32_t set_bgColor(uint32_t Value);
};

} // namespace feather
