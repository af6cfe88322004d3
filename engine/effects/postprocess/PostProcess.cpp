/*
 * Draws a captured frame through a fragment shader onto a full-screen quad, into the next pass's
 * frame buffer or the default one. The constructor makes the GL objects and the shader. capture
 * then binds the frame buffer of the first pass able to draw, the scene is drawn into it, and
 * render, which calls renderPass, sends its texture onwards. Both go round passes that cannot
 * draw, by way of bypassed and drawingPass. Rebuilding, drawing and destruction leave a pass's GL
 * objects alone unless the context recorded at construction is current.
 */
#include "engine/effects/postprocess/PostProcess.h"

#include "engine/core/base/FeError.h"
#include "platform/display/Stage.h"
#include "platform/files/Assets.h"
#include "platform/process/Trace.h"
#include "platform/window/Lib.h"

#include <array>

namespace feather {

using platform::GL;

// The corners arrive in clip space already, so the position passes through without a matrix.
const std::string PostProcess::VERTEX_SHADER = "\r\n#ifdef GL_ES\r\n"
                                               "\tprecision mediump float;\r\n"
                                               "#endif\r\n"
                                               "\r\n"
                                               "attribute vec2 aVertex;\r\n"
                                               "attribute vec2 aTexCoord;\r\n"
                                               "varying vec2 vTexCoord;\r\n"
                                               "\r\n"
                                               "void main() {\r\n"
                                               "\tvTexCoord = aTexCoord;\r\n"
                                               "\tgl_Position = vec4(aVertex, 0.0, 1.0);\r\n"
                                               "}";

std::vector<double> PostProcess::get_vertices() {
    // Two triangles of three corners, each corner x, y in clip space and then its texture
    // coordinates, which are (position + 1) / 2: the corner (-1, 1) reads the texture at (0, 1).
    return {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
}

PostProcess::PostProcess(const std::string& fragmentShader) : _context(GL::currentContext()) {
    // The lambda holds this, so the pass must stay alive at the same address for as long as render
    // can be called.
    render = [this](const platform::Rectangle& rect) { renderPass(rect); };
    if (_context == 0) {
        // No GL to draw with: the pass only keeps the stage's size (FeG::addPostProcess says so once).
        rebuild();
        return;
    }
    // The frame buffer has to exist before rebuild, which attaches the texture and depth buffer to
    // it and records its status.
    framebuffer = GL::createFramebuffer();
    rebuild();
    // The pass's own frame buffer is the one checked: the screen's is always complete.
    if (_framebufferStatus == GL::FRAMEBUFFER_INCOMPLETE_ATTACHMENT)
        platform::Trace::trace("FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
    else if (_framebufferStatus == GL::FRAMEBUFFER_UNSUPPORTED)
        platform::Trace::trace("GL_FRAMEBUFFER_UNSUPPORTED");
    else if (_framebufferStatus != GL::FRAMEBUFFER_COMPLETE)
        platform::Trace::trace("Check frame buffer: " + std::to_string(_framebufferStatus));

    buffer = GL::createBuffer();
    GL::bindBuffer(GL::ARRAY_BUFFER, buffer);
    const std::vector<double> corners = get_vertices();
    std::array<float, 24> data{};
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<float>(corners[i]);
    GL::bufferData(GL::ARRAY_BUFFER, data, GL::STATIC_DRAW);
    GL::bindBuffer(GL::ARRAY_BUFFER, {});

    const std::optional<std::string> fragment = platform::Assets::getText(fragmentShader);
    // Without a shader the pass stays bypassed, and the chain is drawn around it.
    if (!fragment) {
        platform::Trace::trace("No fragment shader text for the asset \"" + fragmentShader + "\"");
        return;
    }
    postProcessShader =
        std::make_unique<Shader>(std::vector<Shader::Source>{{VERTEX_SHADER, false}, {*fragment, true}});
    imageUniform = postProcessShader->uniform("uImage0");
    timeUniform = postProcessShader->uniform("uTime");
    resolutionUniform = postProcessShader->uniform("uResolution");
    vertexSlot = postProcessShader->attribute("aVertex");
    texCoordSlot = postProcessShader->attribute("aTexCoord");
}

PostProcess::~PostProcess() {
    // The objects belong to the context they were made in; a later context has its own.
    if (_context == 0 || _context != GL::currentContext()) return;
    GL::deleteTexture(texture);
    GL::deleteRenderbuffer(renderbuffer);
    GL::deleteFramebuffer(framebuffer);
    GL::deleteBuffer(buffer);
}

// Worked out anew at each call, so a pass whose frame buffer was incomplete rejoins the chain once
// a rebuild completes it.
bool PostProcess::bypassed() const {
    return _context == 0 || _context != GL::currentContext() ||
           _framebufferStatus != GL::FRAMEBUFFER_COMPLETE || !postProcessShader ||
           !postProcessShader->linked();
}

// Finds the first pass able to draw, starting with this one. The pointer returned owns nothing, so
// the passes' owner must keep them alive while it is used.
PostProcess* PostProcess::drawingPass() {
    // Passes chained in a ring would never end the walk; each is visited once at most.
    PostProcess* pass = this;
    for (int guard = 0; pass != nullptr && guard < 1024; ++guard) {
        if (!pass->bypassed()) return pass;
        std::shared_ptr<PostProcess> next = pass->_to.lock();
        // A link back to this pass ends the walk at once; a ring among later passes ends only at
        // the guard's 1024 steps.
        pass = next.get() == this ? nullptr : next.get();
    }
    return nullptr;
}

// The location is looked up once per name and then kept with the value. With no linked shader the
// value is stored under location -1, which GL ignores when drawing; with one, an unknown name
// throws and stores nothing.
void PostProcess::setUniform(const std::string& name, double value) {
    auto found = uniforms.find(name);
    if (found != uniforms.end()) {
        found->second.value = value;
        return;
    }
    if (!postProcessShader || !postProcessShader->linked()) {
        uniforms.emplace(name, Uniform(-1, value));
        return;
    }
    const platform::GLUniformLocation id = GL::getUniformLocation(postProcessShader->program, name);
    if (id == -1) throw Error("Uniform with name \"" + name + "\" could not be found.");
    uniforms.emplace(name, Uniform(id, value));
}

std::shared_ptr<PostProcess> PostProcess::set_to(const std::shared_ptr<PostProcess>& pass) {
    _to = pass;
    // This handle stays good when the next pass is rebuilt, because rebuild replaces the
    // attachments and keeps the frame buffer itself.
    renderTo = pass ? pass->framebuffer : defaultFramebuffer;
    return pass;
}

void PostProcess::rebuild() {
    auto stage = platform::Lib::stage();
    screenWidth = stage ? stage->get_stageWidth() : 0;
    screenHeight = stage ? stage->get_stageHeight() : 0;
    if (_context == 0 || _context != GL::currentContext()) return;
    // makeTexture and makeRenderbuffer attach to whichever frame buffer is bound, so this pass's
    // own must be bound before they run.
    GL::bindFramebuffer(GL::FRAMEBUFFER, framebuffer);
    if (texture) GL::deleteTexture(texture);
    if (renderbuffer) GL::deleteRenderbuffer(renderbuffer);
    makeTexture(screenWidth, screenHeight);
    makeRenderbuffer(screenWidth, screenHeight);
    // A size the driver cannot give leaves the buffer incomplete; the pass is drawn around until a
    // rebuild at another size succeeds.
    _framebufferStatus = GL::checkFramebufferStatus(GL::FRAMEBUFFER);
    GL::bindFramebuffer(GL::FRAMEBUFFER, {});
}

void PostProcess::createTexture(std::int32_t width, std::int32_t height) {
    makeTexture(width, height);
}

void PostProcess::createRenderbuffer(std::int32_t width, std::int32_t height) {
    makeRenderbuffer(width, height);
}

void PostProcess::makeTexture(std::int32_t width, std::int32_t height) {
    texture = GL::createTexture();
    GL::bindTexture(GL::TEXTURE_2D, texture);
    // The null pointer reserves storage without filling it; capture clears the buffer before a
    // frame is drawn.
    GL::texImage2D(GL::TEXTURE_2D, 0, GL::RGB, width, height, 0, GL::RGB, GL::UNSIGNED_BYTE, nullptr);
    GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_WRAP_S, GL::CLAMP_TO_EDGE);
    GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_WRAP_T, GL::CLAMP_TO_EDGE);
    // No mipmaps are made, and GL's default minifying filter would need them for the texture to be
    // complete. The clamping above also lets OpenGL ES 2 sample sizes that are not powers of two.
    GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MIN_FILTER, GL::LINEAR);
    GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MAG_FILTER, GL::LINEAR);
    GL::framebufferTexture2D(GL::FRAMEBUFFER, GL::COLOR_ATTACHMENT0, GL::TEXTURE_2D, texture, 0);
}

// The depth buffer gets the texture's width and height, as OpenGL ES 2 requires of attachments to
// one frame buffer.
void PostProcess::makeRenderbuffer(std::int32_t width, std::int32_t height) {
    renderbuffer = GL::createRenderbuffer();
    GL::bindRenderbuffer(GL::RENDERBUFFER, renderbuffer);
    GL::renderbufferStorage(GL::RENDERBUFFER, GL::DEPTH_COMPONENT16, width, height);
    GL::framebufferRenderbuffer(GL::FRAMEBUFFER, GL::DEPTH_ATTACHMENT, GL::RENDERBUFFER, renderbuffer);
}

void PostProcess::capture() {
    PostProcess* pass = drawingPass();
    // No pass can draw: the frame is drawn straight onto the screen.
    if (pass == nullptr) return;
    // This may be a later pass's buffer when this one is bypassed. It is left bound on return, so
    // that the scene drawn next lands in it.
    GL::bindFramebuffer(GL::FRAMEBUFFER, pass->framebuffer);
    GL::clear(GL::COLOR_BUFFER_BIT | GL::DEPTH_BUFFER_BIT);
}

void PostProcess::update(double elapsed) {
    time += elapsed;
}

void PostProcess::renderPass(const platform::Rectangle&) {
    if (bypassed()) return;
    platform::GLFramebuffer target = renderTo;
    // With passes A, B and C in a chain and B bypassed, A draws into C's frame buffer, and onto
    // the default one if C is bypassed too. Comparing with this keeps a ring from making the pass
    // draw into the texture it is reading.
    if (auto next = _to.lock(); next && next->bypassed()) {
        PostProcess* drawing = next->drawingPass();
        target = drawing != nullptr && drawing != this ? drawing->framebuffer : defaultFramebuffer;
    }
    GL::bindFramebuffer(GL::FRAMEBUFFER, target);
    GL::viewport(0, 0, screenWidth, screenHeight);

    GL::useProgram(postProcessShader->program);
    GL::enableVertexAttribArray(vertexSlot);
    GL::enableVertexAttribArray(texCoordSlot);

    GL::activeTexture(GL::TEXTURE0);
    GL::bindTexture(GL::TEXTURE_2D, texture);
    GL::enable(GL::TEXTURE_2D);

    GL::bindBuffer(GL::ARRAY_BUFFER, buffer);
    // A corner is four floats of 4 bytes, hence the stride of 16; the texture coordinates start 8
    // bytes in, after x and y.
    GL::vertexAttribPointer(vertexSlot, 2, GL::FLOAT, false, 16, 0);
    GL::vertexAttribPointer(texCoordSlot, 2, GL::FLOAT, false, 16, 8);

    // A sampler takes the number of a texture unit, not a texture handle; 0 matches the TEXTURE0
    // selected above.
    GL::uniform1i(imageUniform, 0);
    GL::uniform1f(timeUniform, time);
    GL::uniform2f(resolutionUniform, screenWidth, screenHeight);
    for (const auto& [name, uniform] : uniforms)
        GL::uniform1f(uniform.id, uniform.value);

    GL::drawArrays(GL::TRIANGLES, 0, 6);

    // The bindings, program and vertex arrays are undone so that they do not carry over into later
    // drawing; the viewport stays as set here.
    GL::bindBuffer(GL::ARRAY_BUFFER, {});
    GL::disable(GL::TEXTURE_2D);
    GL::bindTexture(GL::TEXTURE_2D, {});
    GL::disableVertexAttribArray(vertexSlot);
    GL::disableVertexAttribArray(texCoordSlot);
    GL::useProgram({});
    GL::bindFramebuffer(GL::FRAMEBUFFER, {});

    // GL holds an error until it is read, so the one found here may come from an earlier call.
    if (GL::getError() == GL::INVALID_FRAMEBUFFER_OPERATION)
        platform::Trace::trace("INVALID_FRAMEBUFFER_OPERATION!!");
}

} // namespace feather
