#include "engine/math/FeMath.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/math/FeRect.h"
#include "platform/display/Rectangle.h"

namespace feather {

int32_t FeMath::toInt(double value) {
    // Nearly every value is within the range already, where truncation alone gives the same integer
    // without the remainder's division (a tile map's overlap converts four on every call).
    if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
    if (!std::isfinite(value)) return 0;
    // The integer part modulo 2^32 is exact in a double, and its unsigned form narrows by wrap-around.
    double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

double FeMath::roundDecimal(double value, int32_t decimals) {
    double multiplier = 1.0;
    for (int32_t i = 0; i < decimals; ++i)
        multiplier *= 10;
    return toInt(std::floor(value * multiplier + 0.5)) / multiplier;
}

double FeMath::bound(double value, std::optional<double> min, std::optional<double> max) {
    double lowerBound = (min && value < *min) ? *min : value;
    return (max && lowerBound > *max) ? *max : lowerBound;
}

double FeMath::lerp(double a, double b, double ratio) {
    return a + ratio * (b - a);
}

bool FeMath::inBounds(double value, std::optional<double> min, std::optional<double> max) {
    return (!min || value >= *min) && (!max || value <= *max);
}

bool FeMath::isOdd(double n) {
    return (toInt(n) & 1) != 0;
}

bool FeMath::isEven(double n) {
    return (toInt(n) & 1) == 0;
}

int32_t FeMath::numericComparison(double a, double b) {
    if (b > a) return -1;
    if (a > b) return 1;
    return 0;
}

bool FeMath::pointInCoordinates(double x, double y, double left, double top, double width, double height) {
    return x >= left && x <= left + width && y >= top && y <= top + height;
}

bool FeMath::pointInFeRect(double x, double y, const FeRect* rect) {
    return pointInCoordinates(x, y, rect->x, rect->y, rect->width, rect->height);
}

bool FeMath::pointInRectangle(double x, double y, const platform::Rectangle& rect) {
    return pointInCoordinates(x, y, rect.x, rect.y, rect.width, rect.height);
}

int32_t FeMath::maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min) {
    int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(amount));
    if (sum > max) return max;
    if (sum <= min) return min;
    return sum;
}

int32_t FeMath::wrap(int32_t value, int32_t min, int32_t max) {
    // Worked in 64 bits so that the full Int range (whose size does not fit 32 bits) wraps to itself
    // instead of dividing by a range that overflowed to zero.
    int64_t range = static_cast<int64_t>(max) - min + 1;
    // An empty range (max = min - 1) holds no number at all; min is the lift's own starting point.
    if (range == 0) return min;
    int64_t v = value;
    if (v < min) {
        double k = std::trunc(static_cast<double>(min - v) / static_cast<double>(range) + 1);
        v += range * static_cast<int64_t>(k);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(min + (v - min) % range)));
}

double FeMath::remapToRange(double value, double fromStart, double fromEnd, double toStart, double toEnd) {
    return toStart + (value - fromStart) * ((toEnd - toStart) / (fromEnd - fromStart));
}

double FeMath::dotProduct(double ax, double ay, double bx, double by) {
    return ax * bx + ay * by;
}

double FeMath::vectorLength(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

int32_t FeMath::getDecimals(double n) {
    // The engine's number text: at most 15 significant digits, trailing zeros dropped.
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", n);
    const char* dot = std::strchr(text, '.');
    if (dot == nullptr) return 0;
    return static_cast<int32_t>(std::strlen(dot + 1));
}

bool FeMath::equal(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}

int32_t FeMath::signOf(double n) {
    return n < 0 ? -1 : 1;
}

bool FeMath::sameSign(double a, double b) {
    return signOf(a) == signOf(b);
}

double FeMath::fastSin(double n) {
    n *= 0.3183098862;
    if (n > 1) {
        n -= static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(toInt(std::ceil(n))) & ~1u));
    } else if (n < -1) {
        n += static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(toInt(std::ceil(-n))) & ~1u));
    }
    if (n > 0) return n * (3.1 + n * (0.5 + n * (-7.2 + 3.6 * n)));
    return n * (3.1 - n * (0.5 + n * (7.2 + 3.6 * n)));
}

double FeMath::fastCos(double n) {
    return fastSin(n + 1.570796327);
}

double FeMath::sinh(double n) {
    return (std::exp(n) - std::exp(-n)) * 0.5;
}

int32_t FeMath::maxInt(int32_t a, int32_t b) {
    return a > b ? a : b;
}

int32_t FeMath::minInt(int32_t a, int32_t b) {
    return a > b ? b : a;
}

int32_t FeMath::absInt(int32_t n) {
    // Negating the lowest Int overflows; in two's complement it stays itself, as the engine's Int does.
    if (n > 0) return n;
    return static_cast<int32_t>(0u - static_cast<uint32_t>(n));
}

} // namespace feather
