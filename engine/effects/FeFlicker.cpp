#include "engine/effects/FeFlicker.h"

namespace feather {

FePool<FeFlicker>& FeFlicker::_pool() {
    return FePool<FeFlicker>::instance();
}

void FeFlicker::destroy() {
    object = nullptr;
    timer = nullptr;
    completionCallback = nullptr;
    progressCallback = nullptr;
}

void FeFlicker::release(FeFlicker* flicker) {
    _pool().put(flicker);
}

} // namespace feather
