#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/loop/FeState.h"

namespace feather {

class FeBGSprite;

// A state shown over another one (a pause screen, a dialog). Its background colour is drawn under
// its members over every camera.
class FeSubState : public FeState {
public:
    explicit FeSubState(uint32_t BGColor = 0);
    ~FeSubState() override = default;

    std::function<void()> closeCallback;
    std::shared_ptr<FeBGSprite> _bgSprite;
    // The parent owns its substate, so the link back is an observer.
    std::weak_ptr<FeState> _parentState;
    uint32_t _bgColor = 0;
    bool _created = false;

    void destroy() override;
    void draw() override;
    uint32_t get_bgColor() override;
    uint32_t set_bgColor(uint32_t Value) override;
    virtual void close();
};

} // namespace feather
