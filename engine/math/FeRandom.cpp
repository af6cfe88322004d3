/*
 * Produces repeatable pseudo-random numbers by multiplying a stored seed and keeping the
 * remainder, then shapes them into integers, floats, normal values, chances, weighted picks and
 * colours. The shaping methods all draw through generate and so share internalSeed: adding,
 * dropping or reordering a call changes every later result. The system source is read only to
 * choose a starting seed when none is given or a reset is asked for.
 */
#include "engine/math/FeRandom.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/base/FeStatics.h"
#include "engine/math/FeMath.h"

namespace feather {

std::vector<double> FeRandom::_arrayFloatHelper;
// Registers a reset step that removes an installed source, so systemRandom falls back to the
// default engine, and empties the shared helper array.
const FeStatics::Entry randomSourceReset{FeStatics::Stage::Values, [] {
                                             FeRandom::setSystemSource(nullptr);
                                             FeRandom::_arrayFloatHelper.clear();
                                         }};

namespace {

constexpr double M = FeRandom::MODULUS;

// A function-local static is built on first use, so static initialisers elsewhere may already
// install or read a source.
std::function<double()>& systemSource() {
    static std::function<double()> source;
    return source;
}

double defaultSystemRandom() {
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

// Float to Int as the engine converts: the low 32 bits of the integer part.
int32_t floorToInt(double v) {
    return FeMath::toInt(std::floor(v));
}

} // namespace

void FeRandom::setSystemSource(std::function<double()> source) {
    systemSource() = std::move(source);
}

double FeRandom::systemRandom() {
    const auto& source = systemSource();
    return source ? source() : defaultSystemRandom();
}

// Takes 64 bits so that a value too large for an int32_t is clamped rather than wrapped. Zero
// becomes 1 because a zero seed would stay zero under multiplication.
int32_t FeRandom::rangeBound(int64_t value) {
    return value < 1 ? 1 : value > 2147483646 ? 2147483646 : static_cast<int32_t>(value);
}

FeRandom::FeRandom(std::optional<int32_t> seed) {
    if (seed) {
        set_initialSeed(*seed);
    } else {
        resetInitialSeed();
    }
}

int32_t FeRandom::resetInitialSeed() {
    // A source that strays outside [0, 1) still yields a seed in range through rangeBound.
    const double u = systemRandom();
    const double v = std::trunc(u * M);
    // NaN and infinities must be dealt with before the cast, since converting a double that does
    // not fit an int64_t is undefined.
    return set_initialSeed(std::isnan(v) ? 0 : static_cast<int64_t>(std::clamp(v, -M, M)));
}

// Returns the new seed itself; callers divide by M to get a fraction.
double FeRandom::generate() {
    internalSeed = std::fmod(internalSeed * MULTIPLIER, M);
    return internalSeed;
}

int32_t FeRandom::set_initialSeed(int64_t newSeed) {
    const int32_t s = rangeBound(newSeed);
    internalSeed = s;
    initialSeed = s;
    return s;
}

// Moves the sequence without touching initialSeed, unlike set_initialSeed, which writes both.
int32_t FeRandom::set_currentSeed(int64_t newSeed) {
    internalSeed = rangeBound(newSeed);
    return static_cast<int32_t>(internalSeed);
}

bool FeRandom::allExcluded(int32_t min, int32_t width, const std::vector<int32_t>& excludes) const {
    // The draws reach floor(min + f * width) for f strictly inside (0, 1): [min, min + width - 1] for a
    // positive width, [min + width, min - 1] for a negative one, and min alone for a width of 0.
    int64_t lo = min, hi = min;
    if (width > 0) hi = static_cast<int64_t>(min) + width - 1;
    if (width < 0) lo = static_cast<int64_t>(min) + width, hi = static_cast<int64_t>(min) - 1;
    // More reachable values than list entries means at least one is free, so the walk below is
    // never longer than the list. For min 3 and width 2, a list of one entry returns false here.
    if (hi - lo + 1 > static_cast<int64_t>(excludes.size())) return false;
    for (int64_t v = lo; v <= hi; ++v) {
        // Wraps to the low 32 bits as floorToInt does, so the list is compared with the number a
        // draw would return.
        const auto reached = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
        if (std::find(excludes.begin(), excludes.end(), reached) == excludes.end()) return false;
    }
    return true;
}

int32_t FeRandom::_int(int32_t min, int32_t max, const std::optional<std::vector<int32_t>>& excludes) {
    if (min == 0 && max == 2147483647 && !excludes) return static_cast<int32_t>(generate());
    // Equal bounds spend no draw and ignore the excludes.
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    // Counts both ends: 3 to 7 gives 5, and a fraction of 0.5 then yields floor(3 + 2.5) = 5.
    // Unsigned arithmetic avoids signed overflow; a range of more than 2147483647 values wraps to
    // a width of zero or below, which allExcluded handles.
    const auto width = static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u);
    if (!excludes) return floorToInt(min + (generate() / M) * width);
    // A list that leaves no reachable value would make the retry loop endless; the lower bound is the
    // answer then, as for equal bounds, and no draw is spent.
    if (allExcluded(min, width, *excludes)) return min;
    int32_t result;
    do {
        result = floorToInt(min + (generate() / M) * width);
    } while (std::find(excludes->begin(), excludes->end(), result) != excludes->end());
    return result;
}

bool FeRandom::allExcluded(double min, double max, const std::vector<double>& excludes) {
    auto excluded = [&](double v) {
        return std::find(excludes.begin(), excludes.end(), v) != excludes.end();
    };
    const double span = max - min;
    // Every draw would be NaN, which equals no list entry, so the retry loop ends after one pass.
    if (std::isnan(span)) return false;
    // With an infinite span every draw lands on the same infinity (or NaN, which nothing equals).
    if (std::isinf(span)) return excluded(min + 0.5 * span);
    // Draws land on the doubles from min to max; only a span of fewer doubles than the list can be covered.
    size_t steps = 0;
    // Steps through neighbouring doubles and stops at the first one not listed. With a single
    // exclude of 1 and a range of 1 to 2, the second step already exceeds the list.
    for (double v = min; v <= max; v = std::nextafter(v, HUGE_VAL)) {
        if (++steps > excludes.size() || !excluded(v)) return false;
        if (v == max) break;
    }
    return true;
}

double FeRandom::_float(double min, double max, const std::optional<std::vector<double>>& excludes) {
    if (min == 0 && max == 1 && !excludes) return generate() / M;
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    if (!excludes) return min + (generate() / M) * (max - min);
    if (allExcluded(min, max, *excludes)) return min;
    double result;
    do {
        result = min + (generate() / M) * (max - min);
    } while (std::find(excludes->begin(), excludes->end(), result) != excludes->end());
    return result;
}

// The Box-Muller transform: two uniform draws give two normal values. The second is kept unscaled
// and returned by the next call, which draws nothing and applies its own mean and stdDev.
double FeRandom::floatNormal(double mean, double stdDev) {
    if (_hasFloatNormalSpare) {
        _hasFloatNormalSpare = false;
        return mean + stdDev * _floatNormalRho * _floatNormalRand2;
    }
    _hasFloatNormalSpare = true;
    const double theta = _twoPI * (generate() / M);
    // Subtracting from 1 keeps the logarithm away from zero, as the fraction can be 0 but stays
    // below 1.
    _floatNormalRho = std::sqrt(-2 * std::log(1 - generate() / M));
    _floatNormalRand1 = std::cos(theta);
    _floatNormalRand2 = std::sin(theta);
    return mean + _floatNormalRho * stdDev * _floatNormalRand1;
}

// chance is a percentage; 0 or less gives false.
bool FeRandom::_bool(double chance) {
    return _float(0, 100) < chance;
}

int32_t FeRandom::sign(double chance) {
    return _float(0, 100) < chance ? 1 : -1;
}

// Weights need not add up to 1. For weights 1 and 3 the total is 4; a draw of 2.5 passes the
// first, leaving 1.5, which is below 3, so index 1 is picked. An empty list or all-zero weights
// give 0.
int32_t FeRandom::weightedPick(const std::vector<double>& weightsArray) {
    double total = 0;
    for (double w : weightsArray)
        total += w;
    double r = _float(0, total);
    for (size_t i = 0; i < weightsArray.size(); ++i) {
        if (r < weightsArray[i]) return static_cast<int32_t>(i);
        r -= weightsArray[i];
    }
    return 0;
}

FeColor FeRandom::color(std::optional<FeColor> min, std::optional<FeColor> max, std::optional<int32_t> alpha,
                        bool greyScale) {
    // A missing bound leaves its side of each channel open, at 0 or 255.
    auto low = [&](int32_t (FeColor::*channel)() const) { return min ? ((*min).*channel)() : 0; };
    auto high = [&](int32_t (FeColor::*channel)() const) { return max ? ((*max).*channel)() : 255; };
    int32_t red, green, blue;
    if (!min && !max) {
        red = _int(0, 255);
        green = _int(0, 255);
        blue = _int(0, 255);
    } else {
        red = _int(low(&FeColor::get_red), high(&FeColor::get_red));
        // Grey copies red, so only the red bounds count here and two draws fewer are spent.
        green = greyScale ? red : _int(low(&FeColor::get_green), high(&FeColor::get_green));
        blue = greyScale ? red : _int(low(&FeColor::get_blue), high(&FeColor::get_blue));
    }
    // Without a given alpha one is drawn as well, so pass 255 for an opaque colour.
    const int32_t a = alpha ? *alpha : _int(low(&FeColor::get_alpha), high(&FeColor::get_alpha));
    return FeColor::fromRGB(red, green, blue, a);
}

} // namespace feather
