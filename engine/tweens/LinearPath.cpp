/*
 * Moves along a chain of straight segments at a pace shared over the whole length. addPoint sums
 * the length up to each point, updatePath turns those sums into fractions of the total, and update
 * finds the segment whose fractions enclose scale and interpolates within it. Points must be added
 * before the tables are built, and start sets the segment index that update carries from frame to
 * frame.
 */
#include "engine/tweens/LinearPath.h"

#include <cmath>

#include "engine/core/base/FeError.h"

namespace feather {

LinearPath::LinearPath(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager)
    : PathMotion(std::move(Options), Manager) {}

void LinearPath::destroy() {
    PathMotion::destroy();
    _prevIndex = _nextIndex = -1;
}

std::shared_ptr<LinearPath> LinearPath::addPoint(double X, double Y) {
    if (!points.empty() && points.back()) {
        const FePoint& last = *points.back();
        distance += std::hypot(X - last.x, Y - last.y);
        std::size_t at = points.size();
        // The first point's entry stays 0: (0, 0), (3, 4), (3, 19) give running lengths 0, 5, 20
        // and later fractions 0, 0.25, 1.
        if (_pointD.size() <= at) _pointD.resize(at + 1, 0);
        _pointD[at] = distance;
    }
    return appendPoint(X, Y);
}

void LinearPath::updatePath() {
    if (points.size() < 2) throw Error("A LinearPath must have at least 2 points to operate.");
    // Equal sizes mean the fractions are already built; a further point makes them differ, and
    // every fraction is worked out anew for the longer total.
    if (_pointD.size() == _pointT.size()) return;
    _pointT.resize(_pointD.size());
    for (std::size_t i = 0; i < _pointD.size(); ++i)
        _pointT[i] = _pointD[i] / distance;
    if (distance == 0) {
        // A path of no length would divide by zero: every point sits at the start but the last.
        for (double& t : _pointT)
            t = 0;
        _pointT.back() = 1;
    }
}

std::shared_ptr<FeTween> LinearPath::start() {
    _index = backward ? static_cast<std::int32_t>(points.size()) - 1 : 0;
    return Motion::start();
}

void LinearPath::update(double elapsed) {
    Motion::update(elapsed);
    const std::int32_t n = static_cast<std::int32_t>(points.size());
    // Tables are built by setMotion; a path updated without them has nothing to follow.
    if (n < 2 || static_cast<std::int32_t>(_pointT.size()) < n) return;
    const std::vector<double>& T = _pointT;
    std::int32_t next;
    if (!backward) {
        if (_index < 0) _index = 0;
        // The search resumes from the last frame's segment and may pass several short ones in one
        // frame. A scale equal to a point's fraction stays on the segment ending there, and the
        // index stops at n - 2 so that next is valid.
        while (_index < n - 1) {
            if (scale > T[static_cast<std::size_t>(_index + 1)]) {
                _index++;
                if (_index == n - 1) {
                    _index--;
                    break;
                }
            } else {
                break;
            }
        }
        if (_index > n - 2) _index = n - 2;
        next = _index + 1;
    } else {
        if (_index > n - 1) _index = n - 1;
        // The mirror of the forward search, for a falling scale: the index stops at 1 so that next
        // is at least 0.
        while (_index > 0) {
            if (scale < T[static_cast<std::size_t>(_index - 1)]) {
                _index--;
                if (_index == 0) {
                    _index = 1;
                    break;
                }
            } else {
                break;
            }
        }
        if (_index < 1) _index = 1;
        next = _index - 1;
    }
    if (!points[static_cast<std::size_t>(_index)] || !points[static_cast<std::size_t>(next)])
        return; // destroyed
    const FePoint& p = *points[static_cast<std::size_t>(_index)];
    const FePoint& q = *points[static_cast<std::size_t>(next)];
    double tp = T[static_cast<std::size_t>(_index)];
    double tq = T[static_cast<std::size_t>(next)];
    // A segment of no length would divide by zero; its end point is where the object stands.
    double d = tq != tp ? (scale - tp) / (tq - tp) : 1.0;
    // With fractions 0, 0.25, 1 and scale 0.5, d is 0.25 / 0.75, a third of the way from (3, 4) to
    // (3, 19): (3, 9).
    x = p.x + (q.x - p.x) * d;
    y = p.y + (q.y - p.y) * d;
    _prevIndex = _index;
    _nextIndex = next;
    postUpdate();
}

} // namespace feather
