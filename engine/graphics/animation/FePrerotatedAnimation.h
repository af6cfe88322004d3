#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/animation/FeBaseAnimation.h"

namespace feather {
class FeAnimationController;
}

namespace feather {

// Shows the frame of a pre-rotated sheet that matches the sprite's angle: frame k holds the picture
// turned by k × baked degrees.
class FePrerotatedAnimation : public FeBaseAnimation {
public:
    static inline const std::string PREROTATED = "prerotated_animation";

    // A step of 0 or less, or above 720 degrees, gives no rotation frame; the animation then only keeps
    // the angles it is given.
    FePrerotatedAnimation(FeAnimationController* Parent, double Baked);

    int32_t rotations = 0;
    double baked = 0;
    double angle = 0;

    int32_t set_curIndex(int32_t Value) override;
    std::shared_ptr<FeBaseAnimation> clone(FeAnimationController* Parent) override;
    virtual double set_angle(double Value);
};

} // namespace feather
