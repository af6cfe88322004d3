#include "engine/effects/postprocess/Shader.h"

#include "platform/process/Trace.h"

namespace feather {

using platform::GL;

Shader::Shader(const std::vector<Source>& sources) : _context(GL::currentContext()) {
    // Without a GL context there is nothing to compile, and nothing worth reporting.
    if (_context == 0) return;
    program = GL::createProgram();
    for (const auto& source : sources) {
        platform::GLShader shader =
            compile(source.src, source.fragment ? GL::FRAGMENT_SHADER : GL::VERTEX_SHADER);
        if (!shader) return;
        GL::attachShader(program, shader);
        GL::deleteShader(shader);
    }
    GL::linkProgram(program);
    _linked = GL::getProgramParameter(program, GL::LINK_STATUS) != 0;
    if (_linked) return;
    platform::Trace::trace(GL::getProgramInfoLog(program));
    platform::Trace::trace("VALIDATE_STATUS: " +
                           std::to_string(GL::getProgramParameter(program, GL::VALIDATE_STATUS)));
    platform::Trace::trace("ERROR: " + std::to_string(GL::getError()));
}

Shader::~Shader() {
    // The objects belong to the context they were made in; a later context has its own.
    if (_context != 0 && _context == GL::currentContext()) GL::deleteProgram(program);
}

platform::GLShader Shader::compile(const std::string& source, int type) {
    platform::GLShader shader = GL::createShader(type);
    GL::shaderSource(shader, source);
    GL::compileShader(shader);
    if (GL::getShaderParameter(shader, GL::COMPILE_STATUS) != 0) return shader;
    platform::Trace::trace(GL::getShaderInfoLog(shader));
    // Nothing can use a shader that did not compile.
    GL::deleteShader(shader);
    return {};
}

int Shader::attribute(const std::string& name) {
    return GL::getAttribLocation(program, name);
}

platform::GLUniformLocation Shader::uniform(const std::string& name) {
    return GL::getUniformLocation(program, name);
}

void Shader::bind() {
    GL::useProgram(program);
}

bool Shader::linked() const {
    return _linked && _context == GL::currentContext();
}

} // namespace feather
