/*
 * Declares how listeners are added, removed and looked up for one list of argument types; firing
 * is not offered here, and destroy comes from IFeDestroyable.
 */
#pragma once
#include "engine/core/base/FeSignalListener.h"
#include "engine/core/base/IFeDestroyable.h"

namespace feather {

template <class... Args> class IFeSignal : public IFeDestroyable {
public:
    using Listener = FeSignalListener<Args...>;
    virtual void add(const Listener& listener) = 0;
    virtual void addOnce(const Listener& listener) = 0;
    virtual void remove(const Listener& listener) = 0;
    virtual void removeAll() = 0;
    virtual bool has(const Listener& listener) = 0;
};

} // namespace feather
