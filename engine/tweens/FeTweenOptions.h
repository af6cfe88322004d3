#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/tweens/FeEase.h"

namespace feather {

class FeTween;

using FeTweenCallback = std::function<void(const std::shared_ptr<FeTween>&)>;

// The options a tween reads when it is made; every entry may be left out.
struct FeTweenOptions {
    std::optional<std::int32_t> type{};
    FeTweenCallback onStart{};
    FeTweenCallback onUpdate{};
    FeTweenCallback onComplete{};
    FeEaseFunction ease{};
    std::optional<double> startDelay{};
    std::optional<double> loopDelay{};
};

} // namespace feather
