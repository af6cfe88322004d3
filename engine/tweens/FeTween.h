#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IFeDestroyable.h"

namespace feather {

class FeTweenManager;

// One field of a tweened object, reached through its accessors.
struct FeTweenField {
    std::string name;
    std::function<double()> get;
    std::function<void(double)> set;
    double to = 0;
};

class FeTween;

struct FeTweenOptions {
    std::function<double(double)> ease;
    std::function<void(const std::shared_ptr<FeTween>&)> onComplete;
};

// An eased animation of fields, owned by the global tween manager.
class FeTween : public IFeDestroyable, public std::enable_shared_from_this<FeTween> {
public:
    FeTween(std::vector<FeTweenField> Fields, double Duration, FeTweenOptions Options);
    ~FeTween() override = default;

    static std::shared_ptr<FeTweenManager> globalManager;

    // Moves each field from its value at the first update to its target in Duration seconds.
    static std::shared_ptr<FeTween> tween(std::vector<FeTweenField> Fields, double Duration,
                                          FeTweenOptions Options = {});

    double duration = 0;
    double percent = 0;
    bool active = true;
    bool finished = false;
    FeTweenOptions options;
    std::vector<FeTweenField> _fields;
    std::vector<double> _from;
    bool _started = false;
    double _secondsSinceStart = 0;

    void update(double elapsed);
    void cancel();
    void destroy() override;
};

} // namespace feather
