#pragma once

namespace feather {

// How an emitter draws a particle's launch velocity: x and y separately from the velocity bounds
// (SQUARE), or a speed in a direction drawn from the launch angle bounds (CIRCLE).
enum class FeEmitterMode { SQUARE, CIRCLE };

} // namespace feather
