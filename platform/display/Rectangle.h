/*
 * Holds an area as a corner and a size, and derives its far edges on demand. Negative sizes are
 * stored as given and count as empty.
 */
#pragma once
#include <algorithm>

namespace platform {

struct Rectangle {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    Rectangle() = default;
    Rectangle(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // The negated comparisons make a NaN size empty as well.
    bool isEmpty() const { return !(width > 0.0) || !(height > 0.0); }
    void setTo(double x_, double y_, double w, double h) {
        x = x_;
        y = y_;
        width = w;
        height = h;
    }
    // The right and bottom edges are outside, so two rectangles sharing an edge never both claim a
    // point on it.
    bool contains(double px, double py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    Rectangle intersection(const Rectangle& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Areas that merely touch, such as 0 to 10 and 10 to 20, give the all-zero rectangle, not
        // an empty one at the shared edge.
        if (r <= l || b <= t) return Rectangle();
        return Rectangle(l, t, r - l, b - t);
    }
    bool operator==(const Rectangle&) const = default;
};

} // namespace platform
