#pragma once

namespace platform {

// A plain four-component value; the matrix reads and writes its rows and columns through it.
struct Vector3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;

    Vector3D() = default;
    Vector3D(double x_, double y_, double z_ = 0.0, double w_ = 0.0) : x(x_), y(y_), z(z_), w(w_) {}
    void setTo(double x_, double y_, double z_) {
        x = x_;
        y = y_;
        z = z_;
    }
    bool operator==(const Vector3D&) const = default;
};

} // namespace platform
