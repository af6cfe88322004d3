#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/IFeDestroyable.h"

namespace feather {

class FeAnimationController;

// What every animation of a sprite's controller has: its controller, its name and the frame it shows.
// The controller owns its animations, so the back reference is a plain observer cleared on destroy.
class FeBaseAnimation : public IFeDestroyable {
public:
    FeBaseAnimation(FeAnimationController* parent, std::string name)
        : parent(parent), name(std::move(name)) {}
    ~FeBaseAnimation() override = default;

    FeAnimationController* parent = nullptr;
    std::string name;
    int32_t curIndex = 0;

    virtual int32_t set_curIndex(int32_t value);
    void destroy() override {
        parent = nullptr;
        name.clear();
    }
    virtual void update(double) {}
    virtual std::shared_ptr<FeBaseAnimation> clone(FeAnimationController*) { return nullptr; }
};

} // namespace feather
