#pragma once
#include "engine/core/base/FeSignalListener.h"
#include "engine/core/base/IFeDestroyable.h"

namespace feather {

// One registration of a listener on a signal.
template <class... Args> class FeSignalHandler : public IFeDestroyable {
public:
    FeSignalHandler(FeSignalListener<Args...> Listener, bool DispatchOnce)
        : listener(std::move(Listener)), dispatchOnce(DispatchOnce) {}

    FeSignalListener<Args...> listener;
    bool dispatchOnce = false;

    void destroy() override { listener = nullptr; }
};

} // namespace feather
