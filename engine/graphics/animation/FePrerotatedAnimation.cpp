#include "engine/graphics/animation/FePrerotatedAnimation.h"

#include <cmath>

#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/math/FeMath.h"

namespace feather {

FePrerotatedAnimation::FePrerotatedAnimation(FeAnimationController* Parent, double Baked)
    : FeBaseAnimation(Parent, PREROTATED), baked(Baked) {
    // A step of 0 or less, or above 720 degrees, makes no rotation frame; such an animation only keeps
    // the angle it is given.
    rotations = Baked > 0 ? FeMath::toInt(std::floor(360 / Baked + 0.5)) : 0;
}

int32_t FePrerotatedAnimation::set_curIndex(int32_t Value) {
    curIndex = Value;
    if (parent) parent->set_frameIndex(Value);
    return Value;
}

std::shared_ptr<FeBaseAnimation> FePrerotatedAnimation::clone(FeAnimationController* Parent) {
    return std::make_shared<FePrerotatedAnimation>(Parent, baked);
}

double FePrerotatedAnimation::set_angle(double Value) {
    if (rotations > 0) {
        int32_t oldIndex = curIndex;
        int32_t a = FeMath::toInt(std::floor(std::fmod(Value, 360.0)));
        if (a < 0) a += 360;
        int32_t index = FeMath::toInt(std::floor(a / baked + 0.5)) % rotations;
        if (index != oldIndex) set_curIndex(index);
    }
    angle = Value;
    return Value;
}

} // namespace feather
