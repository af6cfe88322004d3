/*
 * Follows a chain of quadratic curves on one clock. addPoint marks the length tables stale, and
 * setMotion has updatePath rebuild them before it calls start, which picks the first curve in
 * travel order. Each update finds the curve whose share of the progress contains scale, turns
 * scale into a position within that curve and moves the object there.
 */
#include "engine/tweens/QuadPath.h"

#include <cmath>

#include "engine/core/base/FeError.h"
#include "engine/tweens/QuadMotion.h"

namespace feather {

QuadPath::QuadPath(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager)
    : PathMotion(std::move(Options), Manager) {}

void QuadPath::destroy() {
    PathMotion::destroy();
    _aIndex = _bIndex = _cIndex = -1;
}

std::shared_ptr<QuadPath> QuadPath::addPoint(double X, double Y) {
    _updateCurve = true;
    return appendPoint(X, Y);
}

double QuadPath::getCurveLength(const FePoint& Start, const FePoint& Control, const FePoint& End) {
    return QuadMotion::curveLength(Start.x, Start.y, Control.x, Control.y, End.x, End.y);
}

void QuadPath::updatePath() {
    if (_points.size() % 2 == 0 || _points.size() < 3)
        throw Error("A QuadPath must have at least 3 points to operate and number of points must be a odd.");
    if (!_updateCurve) return;
    _updateCurve = false;
    _distance = 0;
    // Neighbouring curves share a point, so 5 points make 2 curves.
    _numSegs = static_cast<std::int32_t>((static_cast<double>(_points.size()) - 1) * 0.5);
    const std::size_t segs = static_cast<std::size_t>(_numSegs);
    // The tables only grow, so their size may exceed the curve count; readers go by _numSegs.
    if (_curveD.size() < segs) _curveD.resize(segs);
    if (_curveT.size() < segs + 1) _curveT.resize(segs + 1);
    for (std::size_t i = 0; i < segs; ++i) {
        _curveD[i] = getCurveLength(*_points[2 * i], *_points[2 * i + 1], *_points[2 * i + 2]);
        _distance += _curveD[i];
    }
    // Progress at the start of each curve, then the final 1.
    double r = 0;
    // Curves of length 30 and 10 give 0, 0.75, 1.
    _curveT[0] = 0;
    for (std::size_t i = 0; i < segs; ++i) {
        r += _curveD[i];
        // A path of no length would divide by zero: its curves then share the time equally.
        _curveT[i + 1] =
            _distance > 0 ? r / _distance : static_cast<double>(i + 1) / static_cast<double>(segs);
    }
    // Set outright, since the running sum may round to just beside 1.
    _curveT[segs] = 1;
}

std::shared_ptr<FeTween> QuadPath::start() {
    _index = backward ? _numSegs - 1 : 0;
    return Motion::start();
}

void QuadPath::update(double elapsed) {
    // This writes the previous position; the postUpdate at the end writes the new one within the
    // same frame.
    Motion::update(elapsed);
    // Tables are built by setMotion; a path updated without them has nothing to follow.
    if (_numSegs < 1 || _curveT.size() < static_cast<std::size_t>(_numSegs) + 1 ||
        _points.size() < static_cast<std::size_t>(2 * _numSegs + 1))
        return;
    const std::vector<double>& T = _curveT;
    // A backward start before any table was built leaves -1 here.
    if (_index < 0) _index = 0;
    if (_index > _numSegs - 1) _index = _numSegs - 1;
    double d;
    std::size_t i;
    if (!backward) {
        // One long frame may pass several curves. The index never steps back during a run, so a
        // scale that dips below the curve's start gives a negative d and extends that curve.
        while (_index < _numSegs - 1) {
            if (scale > T[static_cast<std::size_t>(_index) + 1]) {
                if (++_index == _numSegs - 1) break;
            } else {
                break;
            }
        }
        i = static_cast<std::size_t>(_index);
        _aIndex = 2 * _index;
        _bIndex = 2 * _index + 1;
        _cIndex = 2 * _index + 2;
        double span = T[i + 1] - T[i];
        // A curve of no length would divide by zero; its end point is where the object stands.
        d = span != 0 ? (scale - T[i]) / span : 1.0;
    } else {
        // Backward, scale falls, so the walk goes down and the curve's ends swap roles: a is its
        // later point.
        while (_index > 0) {
            if (T[static_cast<std::size_t>(_index)] > scale) {
                if (--_index == 0) break;
            } else {
                break;
            }
        }
        i = static_cast<std::size_t>(_index);
        _aIndex = 2 * _index + 2;
        _bIndex = 2 * _index + 1;
        _cIndex = 2 * _index;
        double span = T[i] - T[i + 1];
        // Both differences are negative, so d still grows from 0 to 1: with bounds 0.75 and 1,
        // scale 0.9 gives -0.1 / -0.25 = 0.4.
        d = span != 0 ? (scale - T[i + 1]) / span : 1.0;
    }
    const FeOwned<FePoint>& a = _points[static_cast<std::size_t>(_aIndex)];
    const FeOwned<FePoint>& b = _points[static_cast<std::size_t>(_bIndex)];
    const FeOwned<FePoint>& c = _points[static_cast<std::size_t>(_cIndex)];
    if (!a || !b || !c) return; // destroyed
    x = b->x * 2 * (1 - d) * d + a->x * (1 - d) * (1 - d) + c->x * d * d;
    y = b->y * 2 * (1 - d) * d + a->y * (1 - d) * (1 - d) + c->y * d * d;
    postUpdate();
}

} // namespace feather
