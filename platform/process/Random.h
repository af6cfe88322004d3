#pragma once
#include <functional>

namespace platform {

// The platform's general uniform random source in [0, 1): the engine seeds its generator from it and
// the game draws its own chances from it. Tests replace it so that a run repeats exactly.
class Random {
public:
    Random() = delete;

    static double uniform();
    // Null gives back the platform's own source.
    static void setSource(std::function<double()> source);
};

} // namespace platform
