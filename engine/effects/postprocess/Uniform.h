#pragma once
#include "platform/drawing/GL.h"

namespace feather {

// A value the user set by name on a pass, with its location in the pass's program.
class Uniform {
public:
    Uniform(platform::GLUniformLocation id, double value) : id(id), value(value) {}

    platform::GLUniformLocation id;
    double value;
};

} // namespace feather
