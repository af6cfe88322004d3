/*
 * Computes the easing curves and holds the tuning values that some of them read. Two tables tie
 * exact names to the curve functions and to the addresses of the values, and the lookups by name
 * scan those tables. The values are shared statics read at call time, so a write through setValue
 * also changes curves that are already in use, until resetValues copies the start values back. The
 * curves are meant for progress from 0 to 1 and keep nothing between calls.
 */
#include "engine/tweens/FeEase.h"

#include "engine/core/base/FeStatics.h"

#include <cmath>
#include <utility>

namespace feather {

// These start values are repeated in namedValues. The two lists must stay equal, or a reset would
// leave other values than start-up does.
double FeEase::PI2 = 1.5707963267948966;
double FeEase::EL = 13.962634015954636;
// B1, B2 and B4 are where one bounce arc ends and the next begins; B3, B5 and B6 are the centres
// of the second, third and fourth arcs.
double FeEase::B1 = 1 / 2.75;
double FeEase::B2 = 2 / 2.75;
double FeEase::B3 = 1.5 / 2.75;
double FeEase::B4 = 2.5 / 2.75;
double FeEase::B5 = 2.25 / 2.75;
double FeEase::B6 = 2.625 / 2.75;
double FeEase::ELASTIC_AMPLITUDE = 1;
double FeEase::ELASTIC_PERIOD = 0.4;
// Registers resetValues under the Values stage, so FeStatics can restore the tuning values without
// knowing them.
const FeStatics::Entry easeValuesReset{FeStatics::Stage::Values, &FeEase::resetValues};

namespace {
constexpr double PI = 3.141592653589793;

struct NamedCurve {
    const char* name;
    double (*fn)(double);
};

struct NamedValue {
    const char* name;
    // Points at the static itself, so reads see the current value and writes reach the curves.
    double* value;
    double startValue;
};

const std::vector<NamedValue>& namedValues() {
    static const std::vector<NamedValue> values = {
        {"PI2", &FeEase::PI2, 1.5707963267948966},
        {"EL", &FeEase::EL, 13.962634015954636},
        {"B1", &FeEase::B1, 1 / 2.75},
        {"B2", &FeEase::B2, 2 / 2.75},
        {"B3", &FeEase::B3, 1.5 / 2.75},
        {"B4", &FeEase::B4, 2.5 / 2.75},
        {"B5", &FeEase::B5, 2.25 / 2.75},
        {"B6", &FeEase::B6, 2.625 / 2.75},
        {"ELASTIC_AMPLITUDE", &FeEase::ELASTIC_AMPLITUDE, 1},
        {"ELASTIC_PERIOD", &FeEase::ELASTIC_PERIOD, 0.4},
    };
    return values;
}

const std::vector<NamedCurve>& namedCurves() {
    static const std::vector<NamedCurve> curves = {
        {"quadIn", FeEase::quadIn},         {"quadOut", FeEase::quadOut},
        {"quadInOut", FeEase::quadInOut},   {"cubeIn", FeEase::cubeIn},
        {"cubeOut", FeEase::cubeOut},       {"cubeInOut", FeEase::cubeInOut},
        {"quartIn", FeEase::quartIn},       {"quartOut", FeEase::quartOut},
        {"quartInOut", FeEase::quartInOut}, {"quintIn", FeEase::quintIn},
        {"quintOut", FeEase::quintOut},     {"quintInOut", FeEase::quintInOut},
        {"sineIn", FeEase::sineIn},         {"sineOut", FeEase::sineOut},
        {"sineInOut", FeEase::sineInOut},   {"bounceIn", FeEase::bounceIn},
        {"bounceOut", FeEase::bounceOut},   {"bounceInOut", FeEase::bounceInOut},
        {"circIn", FeEase::circIn},         {"circOut", FeEase::circOut},
        {"circInOut", FeEase::circInOut},   {"expoIn", FeEase::expoIn},
        {"expoOut", FeEase::expoOut},       {"expoInOut", FeEase::expoInOut},
        {"backIn", FeEase::backIn},         {"backOut", FeEase::backOut},
        {"backInOut", FeEase::backInOut},   {"elasticIn", FeEase::elasticIn},
        {"elasticOut", FeEase::elasticOut}, {"elasticInOut", FeEase::elasticInOut},
    };
    return curves;
}
} // namespace

// Powers are written as products on purpose: results must match repeated multiplication bit for bit.
double FeEase::quadIn(double t) {
    return t * t;
}
double FeEase::quadOut(double t) {
    return -t * (t - 2);
}
double FeEase::quadInOut(double t) {
    if (t <= .5) return t * t * 2;
    double u = t - 1;
    return 1 - u * u * 2;
}
double FeEase::cubeIn(double t) {
    return t * t * t;
}
double FeEase::cubeOut(double t) {
    double u = t - 1;
    return u * u * u + 1;
}
double FeEase::cubeInOut(double t) {
    if (t <= .5) return t * t * t * 4;
    double u = t - 1;
    return u * u * u * 4 + 1;
}
double FeEase::quartIn(double t) {
    return t * t * t * t;
}
double FeEase::quartOut(double t) {
    double u = t - 1;
    return 1 - u * u * u * u;
}
double FeEase::quartInOut(double t) {
    if (t <= .5) return t * t * t * t * 8;
    // Maps the second half to -1..0: t = 0.75 becomes -0.5, which gives (1 - 0.0625) / 2 + 0.5 =
    // 0.96875.
    t = t * 2 - 2;
    return (1 - t * t * t * t) / 2 + .5;
}
double FeEase::quintIn(double t) {
    return t * t * t * t * t;
}
double FeEase::quintOut(double t) {
    double u = t - 1;
    return u * u * u * u * u + 1;
}
double FeEase::quintInOut(double t) {
    t *= 2;
    if (t < 1) return (t * t * t * t * t) / 2;
    t -= 2;
    return (t * t * t * t * t + 2) / 2;
}
double FeEase::sineIn(double t) {
    return -std::cos(PI2 * t) + 1;
}
double FeEase::sineOut(double t) {
    return std::sin(PI2 * t);
}
double FeEase::sineInOut(double t) {
    return -std::cos(PI * t) / 2 + .5;
}
// Turns bounceOut round in both time and height, so the small bounces come at the start.
double FeEase::bounceIn(double t) {
    return 1 - bounceOut(1 - t);
}
// 7.5625 is 2.75 squared, so the first arc reaches 1 at B1. The constant added to each later arc
// makes it meet its neighbour at 1 as well: at B2 the second arc gives 7.5625 * (0.5 / 2.75)^2 +
// 0.75 = 0.25 + 0.75. Changing one B value alone therefore opens a jump between arcs.
double FeEase::bounceOut(double t) {
    if (t < B1) return 7.5625 * t * t;
    if (t < B2) return 7.5625 * (t - B3) * (t - B3) + .75;
    if (t < B4) return 7.5625 * (t - B5) * (t - B5) + .9375;
    return 7.5625 * (t - B6) * (t - B6) + .984375;
}
double FeEase::bounceInOut(double t) {
    // Each half runs a whole bounce at half height: t = 0.25 gives (1 - bounceOut(0.5)) / 2 = (1 -
    // 0.765625) / 2 = 0.1171875.
    return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : (bounceOut(2 * t - 1) + 1) / 2;
}
double FeEase::circIn(double t) {
    // Needs t no greater than 1: beyond that the root is taken of a negative number and the result
    // is NaN.
    return -(std::sqrt(1 - t * t) - 1);
}
double FeEase::circOut(double t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}
double FeEase::circInOut(double t) {
    return t <= .5 ? (std::sqrt(1 - t * t * 4) - 1) / -2 : (std::sqrt(1 - (t * 2 - 2) * (t * 2 - 2)) + 1) / 2;
}
double FeEase::expoIn(double t) {
    // Starts at 2^-10, about 0.001, rather than at 0, and reaches 1 at t = 1.
    return std::pow(2, 10 * (t - 1));
}
double FeEase::expoOut(double t) {
    return -std::pow(2, -10 * t) + 1;
}
double FeEase::expoInOut(double t) {
    return t < .5 ? std::pow(2, 10 * (t * 2 - 1)) / 2 : (-std::pow(2, -10 * (t * 2 - 1)) + 2) / 2;
}
double FeEase::backIn(double t) {
    // The two factors differ by 1, so the curve ends at 1. It dips below 0 on the way: t = 0.5
    // gives 0.25 * -0.35079, about -0.088.
    return t * t * (2.70158 * t - 1.70158);
}
double FeEase::backOut(double t) {
    double u = t - 1;
    return 1 - u * u * (-2.70158 * u - 1.70158);
}
double FeEase::backInOut(double t) {
    t *= 2;
    if (t < 1) return t * t * (2.70158 * t - 1.70158) / 2;
    double v = t - 2;
    return (1 - v * v * (-2.70158 * v - 1.70158)) / 2 + .5;
}
double FeEase::elasticIn(double t) {
    // s shifts the sine so that the curve ends at 1. With amplitude 1 it is half of pi, which
    // makes the shift a quarter of the period, 0.1 at the start values. A positive amplitude below
    // 1 puts asin out of its range and gives NaN.
    double s = std::asin(1 / ELASTIC_AMPLITUDE);
    double u = t - 1;
    return -(ELASTIC_AMPLITUDE * std::pow(2, 10 * u) *
             std::sin((u - s * ELASTIC_PERIOD / (2 * PI)) * (2 * PI) / ELASTIC_PERIOD));
}
double FeEase::elasticOut(double t) {
    double s = std::asin(1 / ELASTIC_AMPLITUDE);
    return ELASTIC_AMPLITUDE * std::pow(2, -10 * t) *
               std::sin((t - s * ELASTIC_PERIOD / (2 * PI)) * (2 * PI) / ELASTIC_PERIOD) +
           1;
}
double FeEase::elasticInOut(double t) {
    double u = t - 0.5;
    // The shift is fixed at a quarter period, so ELASTIC_AMPLITUDE plays no part here. At t = 0.5,
    // w is minus half of pi and both branches give 0.5, so the halves join.
    double w = (u - ELASTIC_PERIOD / 4) * (2 * PI) / ELASTIC_PERIOD;
    if (t < 0.5) return -0.5 * (std::pow(2, 10 * u) * std::sin(w));
    return std::pow(2, -10 * u) * std::sin(w) * 0.5 + 1;
}

const std::vector<std::string>& FeEase::names() {
    // Built once from both tables, so a new table entry appears here without further change.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> list;
        for (const NamedValue& v : namedValues())
            list.emplace_back(v.name);
        for (const NamedCurve& c : namedCurves())
            list.emplace_back(c.name);
        return list;
    }();
    return all;
}

FeEaseFunction FeEase::curve(const std::string& name) {
    for (const NamedCurve& c : namedCurves())
        if (name == c.name) return c.fn;
    // orLinear treats this empty function as no curve, but calling it directly is not allowed.
    return {};
}

std::optional<double> FeEase::value(const std::string& name) {
    for (const NamedValue& v : namedValues())
        if (name == v.name) return *v.value;
    return std::nullopt;
}

// Stores newValue as it is, so the caller must keep it usable by the curves: an ELASTIC_PERIOD of
// 0, for example, would be a divisor.
bool FeEase::setValue(const std::string& name, double newValue) {
    for (const NamedValue& v : namedValues()) {
        if (name == v.name) {
            *v.value = newValue;
            return true;
        }
    }
    return false;
}

void FeEase::resetValues() {
    for (const NamedValue& v : namedValues())
        *v.value = v.startValue;
}

} // namespace feather
