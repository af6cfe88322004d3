#pragma once

namespace feather {

class FeEase {
public:
    static double quadOut(double t) { return -t * (t - 2); }
};

} // namespace feather
