#pragma once
#include <memory>
#include <vector>

#include "engine/core/FeBasic.h"

namespace feather {

class FeTimer;

// Owns the running timers; a plugin, so it outlives states, and it drops every timer at a state
// switch.
class FeTimerManager : public FeBasic {
public:
    FeTimerManager();
    ~FeTimerManager() override;

    std::vector<std::shared_ptr<FeTimer>> _timers;

    void update(double elapsed) override;
    void destroy() override;
    void clear();
    void add(const std::shared_ptr<FeTimer>& Timer);
    void remove(const std::shared_ptr<FeTimer>& Timer);
};

} // namespace feather
