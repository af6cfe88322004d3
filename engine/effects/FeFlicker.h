#pragma once
#include <functional>
#include <memory>

#include "engine/core/IFeDestroyable.h"
#include "engine/math/FePool.h"

namespace feather {

class FeBasic;
class FeTimer;

// One running flicker effect. Records are recycled through the class's pool: flicker takes one with
// get and release gives it back, which clears what it refers to.
class FeFlicker : public IFeDestroyable {
public:
    using Callback = std::function<void(FeFlicker*)>;

    std::shared_ptr<FeBasic> object;
    std::shared_ptr<FeTimer> timer;
    Callback completionCallback;
    Callback progressCallback;
    bool endVisibility = true;
    double duration = 0;
    double interval = 0;

    FeFlicker() = default;

    static FePool<FeFlicker>& _pool();

    // Drops the references only; the timing values stay as they are.
    void destroy() override;
    // Hands the record back to the pool.
    static void release(FeFlicker* flicker);
};

} // namespace feather
