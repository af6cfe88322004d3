#pragma once
#include "engine/core/base/IFeDestroyable.h"

namespace feather {

// An object that knows its own pool and returns itself to it.
class IFePooled : public IFeDestroyable {
public:
    virtual void put() = 0;
    // Kept by the object, not the pool, so that putting twice never stores it twice.
    bool _inPool = false;
};

} // namespace feather
