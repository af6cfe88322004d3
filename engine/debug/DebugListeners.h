#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/EventDispatcher.h"

namespace feather {

// The listeners one debugger object keeps on another display object (the stage, a container). They
// are removed together, or at the latest when this goes, so a dispatcher that outlives the listening
// object never calls into it. The dispatcher is held weakly: it may go first.
class DebugListeners {
public:
    DebugListeners() = default;
    DebugListeners(const DebugListeners&) = delete;
    DebugListeners& operator=(const DebugListeners&) = delete;
    ~DebugListeners() { removeAll(); }

    // Listens on `target`; a later call with another target drops the listeners on the first one.
    void listen(const std::shared_ptr<platform::EventDispatcher>& target, const std::string& type,
                platform::EventListener listener);
    // Removes the listeners of that type.
    void remove(const std::string& type);
    void removeAll();
    bool listening(const std::string& type) const;
    bool empty() const { return _entries.empty(); }

    // The running platform's stage (the stage of its root clip), or null when none runs.
    static std::shared_ptr<platform::EventDispatcher> currentStage();

private:
    std::weak_ptr<platform::EventDispatcher> _target;
    std::vector<std::pair<std::string, platform::ListenerId>> _entries;
};

} // namespace feather
