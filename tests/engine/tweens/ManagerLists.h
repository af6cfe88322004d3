#pragma once
#include <memory>
#include <vector>

#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTimerManager.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/FeTweenManager.h"

namespace qvtest {

// What a manager holds, in its own order, as its forEach hands it out.
inline std::vector<std::shared_ptr<feather::FeTimer>> listed(feather::FeTimerManager& manager) {
    std::vector<std::shared_ptr<feather::FeTimer>> list;
    manager.forEach([&list](const std::shared_ptr<feather::FeTimer>& timer) { list.push_back(timer); });
    return list;
}

inline std::vector<std::shared_ptr<feather::FeTween>> listed(feather::FeTweenManager& manager) {
    std::vector<std::shared_ptr<feather::FeTween>> list;
    manager.forEach([&list](const std::shared_ptr<feather::FeTween>& tween) { list.push_back(tween); });
    return list;
}

} // namespace qvtest
