#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/EventDispatcher.h"

namespace feather {

// The stage listeners of one input manager. The managers keep theirs for the whole run; this removes
// them when the manager itself goes, so a stage that outlives a manager never calls into freed memory.
// The stage is held weakly: the platform may close first.
class FeStageListeners {
public:
    FeStageListeners() = default;
    FeStageListeners(const FeStageListeners&) = delete;
    FeStageListeners& operator=(const FeStageListeners&) = delete;
    ~FeStageListeners() { removeAll(); }

    // Listens on the running stage; does nothing when no platform runs.
    void listen(const std::string& type, platform::EventListener listener);
    void removeAll();

private:
    std::weak_ptr<platform::EventDispatcher> _stage;
    std::vector<std::pair<std::string, platform::ListenerId>> _entries;
};

} // namespace feather
