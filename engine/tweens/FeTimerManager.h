#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/base/FeBasic.h"

namespace feather {

class FeTimer;

// Advances the started timers once per frame, then calls the functions of those that looped. A
// plugin: it lives for the whole run and empties itself at every state switch.
class FeTimerManager : public FeBasic {
public:
    FeTimerManager();
    ~FeTimerManager() override;

    std::vector<std::shared_ptr<FeTimer>> _timers;

private:
    // The timers that finished a loop within one update, kept for its room only: empty between updates.
    std::vector<std::shared_ptr<FeTimer>> _looped;

public:
    void update(double elapsed) override;
    void destroy() override;
    virtual void add(const std::shared_ptr<FeTimer>& Timer);
    // Swaps the last timer into the removed one's place: constant time, at the price of the order.
    virtual void remove(const std::shared_ptr<FeTimer>& Timer);
    // Runs every finite, active timer to its end at once.
    virtual void completeAll();
    // Forgets every timer without telling it.
    virtual void clear();
    virtual void forEach(const std::function<void(const std::shared_ptr<FeTimer>&)>& Function);

private:
    bool _listening = false;
    // Cancels a timer whose object was destroyed, without calling its function.
    void endWithObject(std::shared_ptr<FeTimer> Timer);
    void stopListening();
};

} // namespace feather
