#include "platform/drawing/StrokeTessellator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

struct V2 {
    double x, y;
};
V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
V2 operator*(V2 a, double k) {
    return {a.x * k, a.y * k};
}
double dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
double cross(V2 a, V2 b) {
    return a.x * b.y - a.y * b.x;
}
double length(V2 a) {
    return std::sqrt(dot(a, a));
}

class Emitter {
public:
    Emitter(std::vector<Graphics::Vertex>& out, uint32_t color) : _out(out), _color(color) {}
    void triangle(V2 a, V2 b, V2 c) {
        for (V2 p : {a, b, c})
            _out.push_back(
                Graphics::Vertex{static_cast<float>(p.x), static_cast<float>(p.y), 0.0f, 0.0f, _color});
    }
    // Triangles from `pivot` to the arc around `centre` that starts at `from` and turns by `sweep` radians;
    // the arc's last point is `to` exactly, so the fan closes on the neighbouring pieces without a gap.
    void arc(V2 pivot, V2 centre, V2 from, V2 to, double sweep, double radius) {
        const double start = std::atan2(from.y - centre.y, from.x - centre.x);
        int steps = 1;
        if (radius > 0.25) {
            // Chords that stray at most a quarter of a unit from the circle.
            const double step = 2.0 * std::acos(1.0 - 0.25 / radius);
            steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 1, 64);
        }
        V2 previous = from;
        for (int k = 1; k <= steps; ++k) {
            const double a = start + sweep * k / steps;
            V2 next = k == steps ? to : centre + V2{std::cos(a), std::sin(a)} * radius;
            triangle(pivot, previous, next);
            previous = next;
        }
    }

private:
    std::vector<Graphics::Vertex>& _out;
    uint32_t _color;
};

struct Joint {
    bool turns = false;       // false: the path goes straight on and the segments simply meet
    bool innerShared = false; // both segments end at `inner` on the inside of the turn
    double outerSide = 1.0;   // +1 when the outside of the turn lies along the segments' normals
    V2 inner{0, 0};
};

} // namespace

void StrokeTessellator::stroke(const double* points, std::size_t count, bool closed, double width,
                               CapsStyle caps, JointStyle joints, double miterLimit, uint32_t color,
                               std::vector<Graphics::Vertex>& out) {
    const double h = width / 2.0;
    if (!(h > 0.0) || !std::isfinite(h)) return;
    // Working lists kept between calls: outlines rebuilt every frame allocate nothing once warmed up.
    thread_local std::vector<V2> p;
    thread_local std::vector<V2> dir, nrm;
    thread_local std::vector<double> len;
    thread_local std::vector<Joint> joint;
    p.clear();
    for (std::size_t i = 0; i < count; ++i) {
        V2 q{points[2 * i], points[2 * i + 1]};
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
        if (!p.empty() && length(q - p.back()) < 1e-9) continue;
        p.push_back(q);
    }
    if (closed && p.size() >= 2 && length(p.back() - p.front()) < 1e-9) p.pop_back();
    if (p.size() < 3) closed = false;
    Emitter emit(out, color);
    const std::size_t n = p.size();
    if (n == 0) return;
    if (n == 1) {
        // A path of one point is a dot: what its two caps would cover.
        const V2 c = p[0];
        if (caps == CapsStyle::ROUND) {
            V2 from = c + V2{h, 0};
            emit.arc(c, c, from, from, 2.0 * std::numbers::pi, h);
        } else if (caps == CapsStyle::SQUARE) {
            emit.triangle(c + V2{-h, -h}, c + V2{h, -h}, c + V2{h, h});
            emit.triangle(c + V2{-h, -h}, c + V2{h, h}, c + V2{-h, h});
        }
        return;
    }

    const std::size_t segments = closed ? n : n - 1;
    dir.resize(segments);
    nrm.resize(segments);
    len.resize(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        V2 d = p[(i + 1) % n] - p[i];
        len[i] = length(d);
        dir[i] = d * (1.0 / len[i]);
        nrm[i] = V2{-dir[i].y, dir[i].x};
    }

    // Joints: at every point of a closed path, at the inner points of an open one.
    joint.assign(n, Joint{});
    for (std::size_t v = closed ? 0 : 1; v < (closed ? n : n - 1); ++v) {
        const std::size_t before = (v + segments - 1) % segments, after = v % segments;
        const V2 d0 = dir[before], d1 = dir[after], n0 = nrm[before], n1 = nrm[after];
        Joint& j = joint[v];
        if (std::fabs(cross(d0, d1)) < 1e-9 && dot(d0, d1) > 0) continue;
        j.turns = true;
        j.outerSide = cross(d0, d1) > 0 ? -1.0 : 1.0;
        const double denominator = 1.0 + dot(n0, n1);
        if (denominator > 1e-6) {
            j.inner = p[v] - (n0 + n1) * (j.outerSide * h / denominator);
            // Only where the inner corner lies within both segments can they share it.
            const V2 offset = j.inner - p[v];
            j.innerShared = dot(offset, d0) >= -len[before] - 1e-9 && dot(offset, d1) <= len[after] + 1e-9;
        }
    }

    // The segments, each a quadrilateral between its two ends' corners.
    for (std::size_t i = 0; i < segments; ++i) {
        const std::size_t a = i, b = (i + 1) % n;
        V2 aPlus = p[a] + nrm[i] * h, aMinus = p[a] - nrm[i] * h;
        V2 bPlus = p[b] + nrm[i] * h, bMinus = p[b] - nrm[i] * h;
        if (joint[a].turns && joint[a].innerShared)
            (joint[a].outerSide > 0 ? aMinus : aPlus) = joint[a].inner;
        if (joint[b].turns && joint[b].innerShared)
            (joint[b].outerSide > 0 ? bMinus : bPlus) = joint[b].inner;
        emit.triangle(aPlus, bPlus, bMinus);
        emit.triangle(aPlus, bMinus, aMinus);
    }

    // The pieces on the outside of each turn.
    const double limit = std::clamp(std::isnan(miterLimit) ? 3.0 : miterLimit, 1.0, 255.0) * width;
    for (std::size_t v = 0; v < n; ++v) {
        const Joint& j = joint[v];
        if (!j.turns) continue;
        const std::size_t before = (v + segments - 1) % segments, after = v % segments;
        const V2 P = p[v], n0 = nrm[before], n1 = nrm[after], d0 = dir[before], d1 = dir[after];
        const V2 o0 = P + n0 * (j.outerSide * h), o1 = P + n1 * (j.outerSide * h);
        const V2 c = j.innerShared ? j.inner : P;
        if (joints == JointStyle::ROUND) {
            double sweep = std::atan2(cross(o0 - P, o1 - P), dot(o0 - P, o1 - P));
            // Turned right back, both ways round are as short: go round the front of the first segment.
            const V2 half = o0 - P;
            const double m = sweep / 2.0;
            const V2 middle{half.x * std::cos(m) - half.y * std::sin(m),
                            half.x * std::sin(m) + half.y * std::cos(m)};
            if (dot(middle, d0) < -1e-9) sweep -= std::copysign(2.0 * std::numbers::pi, sweep);
            emit.arc(c, P, o0, o1, sweep, h);
            continue;
        }
        if (joints == JointStyle::MITER) {
            const V2 sum = n0 + n1;
            const double denominator = 1.0 + dot(n0, n1);
            if (denominator > 1e-6) {
                const V2 tip = P + sum * (j.outerSide * h / denominator);
                if (length(tip - P) <= limit) {
                    emit.triangle(c, o0, tip);
                    emit.triangle(c, tip, o1);
                    continue;
                }
            }
            // Too long: the miter is cut square across its middle line at the limit.
            const double sumLength = length(sum);
            const V2 axis = sumLength > 1e-9 ? sum * (j.outerSide / sumLength) : d0;
            const double along0 = dot(d0, axis), along1 = dot(d1 * -1.0, axis);
            if (along0 > 1e-9 && along1 > 1e-9) {
                const V2 c0 = o0 + d0 * ((limit - dot(o0 - P, axis)) / along0);
                const V2 c1 = o1 - d1 * ((limit - dot(o1 - P, axis)) / along1);
                emit.triangle(c, o0, c0);
                emit.triangle(c, c0, c1);
                emit.triangle(c, c1, o1);
                continue;
            }
        }
        emit.triangle(c, o0, o1);
    }

    if (closed) return;
    // Caps at the two ends of an open path.
    const V2 start = p[0], end = p[n - 1];
    const V2 startPlus = start + nrm[0] * h, startMinus = start - nrm[0] * h;
    const V2 endPlus = end + nrm[segments - 1] * h, endMinus = end - nrm[segments - 1] * h;
    if (caps == CapsStyle::SQUARE) {
        const V2 back = dir[0] * -h, ahead = dir[segments - 1] * h;
        emit.triangle(startPlus, startMinus, startMinus + back);
        emit.triangle(startPlus, startMinus + back, startPlus + back);
        emit.triangle(endPlus, endMinus, endMinus + ahead);
        emit.triangle(endPlus, endMinus + ahead, endPlus + ahead);
    } else if (caps == CapsStyle::ROUND) {
        // From the normal's side round the back of the start, and round the front of the end.
        emit.arc(start, start, startPlus, startMinus, std::numbers::pi, h);
        emit.arc(end, end, endPlus, endMinus, -std::numbers::pi, h);
    }
}

} // namespace platform
