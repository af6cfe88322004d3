#pragma once
#include <cstdint>

namespace feather {

class FeObject;

// The step the steering operations of FeVelocity share, whether they aim at an object, a point
// (FeObjectMath.cpp) or a pointer (engine/input/FePointerMath.cpp): the object's velocity along the
// angle (radians), at `speed`, or with a positive arrival time (ms) at the whole-pixel speed that covers
// `distance` in that time.
void setVelocityAlong(FeObject& object, double radians, double speed, int32_t arrivalTime, int32_t distance);

} // namespace feather
