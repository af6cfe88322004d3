#pragma once
#include <functional>
#include <memory>

#include "engine/core/IFeDestroyable.h"

namespace feather {

class FeTimerManager;

// A timed callback of a timer manager (the global one unless told otherwise).
class FeTimer : public IFeDestroyable, public std::enable_shared_from_this<FeTimer> {
public:
    using Callback = std::function<void(const std::shared_ptr<FeTimer>&)>;

    explicit FeTimer(std::shared_ptr<FeTimerManager> Manager = nullptr);
    ~FeTimer() override = default;

    static std::shared_ptr<FeTimerManager> globalManager;

    double time = 0;
    int loops = 1;
    bool active = false;
    bool finished = false;
    Callback onComplete;
    double _timeCounter = 0;
    int _loopsCounter = 0;
    std::weak_ptr<FeTimerManager> manager;

    // Loops 0 runs until cancelled.
    std::shared_ptr<FeTimer> start(double Time = 1, Callback OnComplete = {}, int Loops = 1);
    void cancel();
    void update(double elapsed);
    void destroy() override;
};

} // namespace feather
