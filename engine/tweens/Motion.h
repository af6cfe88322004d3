#pragma once

#include "engine/tweens/FeTween.h"

namespace feather {

// The base of the motion tweens: holds the computed position, keeps the bound object immovable while
// it is driven and writes the position into it.
class Motion : public FeTween {
public:
    explicit Motion(std::optional<FeTweenOptions> Options = std::nullopt,
                    const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    double x = 0;
    double y = 0;
    std::shared_ptr<FeObject> _object;
    bool _wasObjectImmovable = false;

    void destroy() override;
    // Writes the position computed on the previous update; subclasses compute the next one after it.
    void update(double elapsed) override;
    // Gives the object back its own immovable flag, then ends as every tween does.
    void onEnd() override;
    virtual std::shared_ptr<Motion> setObject(const std::shared_ptr<FeObject>& Object);
    virtual void postUpdate();
};

} // namespace feather
