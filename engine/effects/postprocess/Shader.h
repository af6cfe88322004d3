#pragma once
#include "platform/drawing/GL.h"

#include <string>
#include <vector>

namespace feather {

// The GL program of a post-processing pass, compiled and linked from its sources. A source that does
// not compile, or a program that does not link, is reported on the trace output and leaves the
// program unlinked; a pass with such a program is drawn around (see PostProcess).
class Shader {
public:
    struct Source {
        std::string src;
        bool fragment = false;
    };

    explicit Shader(const std::vector<Source>& sources);
    virtual ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    platform::GLProgram program;

    // The compiled shader, or null (its info log traced) when it does not compile.
    virtual platform::GLShader compile(const std::string& source, int type);
    virtual int attribute(const std::string& name);
    virtual platform::GLUniformLocation uniform(const std::string& name);
    virtual void bind();

    // True once the program has linked in the GL context that is current.
    bool linked() const;

private:
    int _context = 0;
    bool _linked = false;
};

} // namespace feather
