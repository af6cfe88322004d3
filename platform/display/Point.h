#pragma once

namespace platform {

// A plain value; the platform copies it wherever it is handed over.
struct Point {
    double x = 0.0;
    double y = 0.0;

    Point() = default;
    Point(double x_, double y_) : x(x_), y(y_) {}
    void setTo(double x_, double y_) {
        x = x_;
        y = y_;
    }
    bool operator==(const Point&) const = default;
};

} // namespace platform
