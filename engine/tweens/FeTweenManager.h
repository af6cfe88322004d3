#pragma once
#include <memory>
#include <vector>

#include "engine/core/FeBasic.h"

namespace feather {

class FeTween;

// Owns the running tweens; a plugin that removes and destroys them all at a state switch.
class FeTweenManager : public FeBasic {
public:
    FeTweenManager();
    ~FeTweenManager() override;

    std::vector<std::shared_ptr<FeTween>> _tweens;

    void update(double elapsed) override;
    void destroy() override;
    void clear();
    void add(const std::shared_ptr<FeTween>& Tween);
    void remove(const std::shared_ptr<FeTween>& Tween, bool Destroy = true);
};

} // namespace feather
