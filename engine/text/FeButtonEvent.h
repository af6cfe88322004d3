#pragma once
#include "engine/core/base/IFeDestroyable.h"

#include <functional>
#include <memory>

namespace feather {

class FeSound;

// One of a button's events: a callback and a sound, either of them optional.
class FeButtonEvent : public IFeDestroyable {
public:
    explicit FeButtonEvent(std::function<void()> Callback = nullptr, std::shared_ptr<FeSound> sound = nullptr)
        : callback(std::move(Callback)), sound(std::move(sound)) {}

    std::function<void()> callback;
    std::shared_ptr<FeSound> sound;

    void destroy() override;
    // The callback first, then the sound from its start.
    virtual void fire();
};

} // namespace feather
