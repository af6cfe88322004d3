/*
 * Draws numbers from an injected function while one is set, otherwise from its own engine.
 */
#include "platform/process/Random.h"

#include <random>

namespace platform {

namespace {

std::function<double()>& injected() {
    static std::function<double()> source;
    return source;
}

double ownSource() {
    // Seeded once, at the first draw that finds no injected source.
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

} // namespace

double Random::uniform() {
    const auto& source = injected();
    return source ? source() : ownSource();
}

void Random::setSource(std::function<double()> source) {
    // Takes no lock, so no other thread may be drawing meanwhile.
    injected() = std::move(source);
}

} // namespace platform
