#include "engine/tweens/QuadMotion.h"

#include <cmath>

namespace feather {

namespace {
// Length of a curve that lies on one line: the speed |2·a·t + b| along that line, integrated over
// [0, 1] with its sign change (the curve may run back over itself).
double straightLength(double ax, double ay, double bx, double by) {
    double la = std::hypot(ax, ay);
    double lb = std::hypot(bx, by);
    if (la == 0 && lb == 0) return 0;
    double ex = la > 0 ? ax / la : bx / lb;
    double ey = la > 0 ? ay / la : by / lb;
    double alpha = 2 * (ax * ex + ay * ey);
    double beta = bx * ex + by * ey;
    double end = alpha + beta;
    if (alpha == 0 || (beta >= 0) == (end >= 0)) return std::abs((beta + end) / 2);
    double root = -beta / alpha;
    return (std::abs(beta) * root + std::abs(end) * (1 - root)) / 2;
}
} // namespace

QuadMotion::QuadMotion(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager)
    : Motion(std::move(Options), Manager) {}

double QuadMotion::curveLength(double x0, double y0, double x1, double y1, double x2, double y2) {
    double ax = x0 - 2 * x1 + x2, ay = y0 - 2 * y1 + y2;
    double bx = 2 * x1 - 2 * x0, by = 2 * y1 - 2 * y0;
    double A = 4 * (ax * ax + ay * ay);
    double B = 4 * (ax * bx + ay * by);
    double C = bx * bx + by * by;
    // The closed form divides by sqrt(A) and takes the log of a ratio that vanishes when the curve is
    // a straight segment (control on the line through the end points); such curves are measured
    // along their line instead.
    double cross = 4 * C * A - B * B;
    if (A == 0 || C == 0 || cross <= 1e-12 * (4 * C * A + B * B)) return straightLength(ax, ay, bx, by);
    double S = 2 * std::sqrt(A + B + C);
    double A2 = std::sqrt(A);
    double A32 = 2 * A * A2;
    double C2 = 2 * std::sqrt(C);
    double BA = B / A2;
    return (A32 * S + A2 * B * (S - C2) + cross * std::log((2 * A2 + BA + S) / (BA + C2))) / (4 * A32);
}

std::shared_ptr<QuadMotion> QuadMotion::setMotion(double FromX, double FromY, double ControlX,
                                                  double ControlY, double ToX, double ToY,
                                                  double DurationOrSpeed, bool UseDuration) {
    _distance = -1;
    x = _fromX = FromX;
    y = _fromY = FromY;
    _controlX = ControlX;
    _controlY = ControlY;
    _toX = ToX;
    _toY = ToY;
    duration = UseDuration ? DurationOrSpeed : get_distance() / DurationOrSpeed;
    if (std::isnan(duration)) duration = 0;
    start();
    return std::static_pointer_cast<QuadMotion>(shared_from_this());
}

double QuadMotion::get_distance() {
    if (_distance >= 0) return _distance;
    _distance = curveLength(x, y, _controlX, _controlY, _toX, _toY);
    return _distance;
}

void QuadMotion::update(double elapsed) {
    Motion::update(elapsed);
    double t = scale;
    x = _controlX * 2 * (1 - t) * t + _fromX * (1 - t) * (1 - t) + _toX * t * t;
    y = _controlY * 2 * (1 - t) * t + _fromY * (1 - t) * (1 - t) + _toY * t * t;
    if (finished) postUpdate();
}

} // namespace feather
