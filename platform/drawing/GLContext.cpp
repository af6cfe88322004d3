/*
 * Borrows the OpenGL context that SDL made for its own renderer and looks up by name the GL
 * functions the platform calls in it. attach returns a GLContext only when each required function
 * was found, and makes it the one that current() gives out until it is destroyed. Direct GL calls
 * have to follow sync, which puts SDL's queued drawing first. DrawState saves SDL's settings when
 * built and restores them when destroyed, and finishFrame leaves the screen bound for the next
 * frame.
 */
#include "platform/drawing/GLContext.h"

#include <cstring>

namespace platform {

namespace {
GLContext* currentContext = nullptr;
// Counts up and is not reset, so a context made later has another id than those before it. The
// first is 1, which leaves 0 free to mean "no context". A failed attach may use up a number too.
int lastId = 0;
} // namespace

std::unique_ptr<GLContext> GLContext::attach(SDL_Window* window, SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (window == nullptr || renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return nullptr;
    // SDL's OpenGL renderers are "opengl" and "opengles2"; any other draws without a GL context.
    const bool desktop = std::strcmp(info.name, "opengl") == 0;
    if (!desktop && std::strcmp(info.name, "opengles2") != 0) return nullptr;
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (context == nullptr) return nullptr;
    std::unique_ptr<GLContext> c(new GLContext(window, renderer, context, desktop));
    // Stays true only while each required function is found. The optional ones are loaded without
    // touching it, so their callers test the pointer for null.
    bool complete = true;
#define QV_GL_LOAD(name)                                                                                     \
    c->f.name = reinterpret_cast<decltype(c->f.name)>(SDL_GL_GetProcAddress(#name));                         \
    complete = complete && c->f.name != nullptr;
    QV_GL_REQUIRED_FUNCTIONS(QV_GL_LOAD)
#undef QV_GL_LOAD
#define QV_GL_LOAD_OPTIONAL(name)                                                                            \
    c->f.name = reinterpret_cast<decltype(c->f.name)>(SDL_GL_GetProcAddress(#name));
    QV_GL_OPTIONAL_FUNCTIONS(QV_GL_LOAD_OPTIONAL)
#undef QV_GL_LOAD_OPTIONAL
    if (!complete) return nullptr;
    // Set only after the check, so a context with missing functions is destroyed without having
    // been current.
    currentContext = c.get();
    return c;
}

std::string GLContext::rendererText(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return {};
    if (std::strcmp(info.name, "opengl") != 0 && std::strcmp(info.name, "opengles2") != 0) return {};
    // SDL leaves its renderer's context current once it has made it.
    if (SDL_GL_GetCurrentContext() == nullptr) return {};
    // glGetString is looked up here by itself because this function works without a GLContext, and
    // so without its table f.
    auto getString = reinterpret_cast<decltype(&::glGetString)>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return {};
    const auto* text = getString(GL_RENDERER);
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

GLContext* GLContext::current() {
    return currentContext;
}

GLContext::GLContext(SDL_Window* window, SDL_Renderer* renderer, SDL_GLContext context, bool desktop)
    : _window(window), _renderer(renderer), _context(context), _desktop(desktop), _id(++lastId) {}

GLContext::~GLContext() {
    // If another context has been attached since, the pointer already names that one and has to
    // stay.
    if (currentContext == this) currentContext = nullptr;
}

void GLContext::sync() {
    SDL_RenderFlush(_renderer);
    if (SDL_GL_GetCurrentContext() != _context) SDL_GL_MakeCurrent(_window, _context);
}

void GLContext::finishFrame() {
    if (boundFramebuffer == 0) return;
    sync();
    if (f.glBlitFramebuffer != nullptr) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        // The view's buffer becomes the source and the screen the target. Both rectangles are the
        // renderer's output size, so pixels are copied without scaling.
        f.glBindFramebuffer(GL_READ_FRAMEBUFFER, boundFramebuffer);
        f.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        f.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // GL_FRAMEBUFFER sets the read and the draw binding together, which also ends the split made
    // for the copy.
    f.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    boundFramebuffer = 0;
}

GLContext::DrawState::DrawState(GLContext& context) : _c(context) {
    auto& f = _c.f;
    f.glGetIntegerv(GL_CURRENT_PROGRAM, &_program);
    f.glGetIntegerv(GL_ACTIVE_TEXTURE, &_activeTexture);
    // A texture binding belongs to the active unit. The unit SDL had active is saved first, then
    // unit 0 is selected so that the binding read next is that of unit 0.
    f.glActiveTexture(GL_TEXTURE0);
    f.glGetIntegerv(GL_TEXTURE_BINDING_2D, &_texture);
    f.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &_arrayBuffer);
    f.glGetIntegerv(GL_VIEWPORT, _viewport.data());
    _blend = f.glIsEnabled(GL_BLEND);
    _scissor = f.glIsEnabled(GL_SCISSOR_TEST);
    _depth = f.glIsEnabled(GL_DEPTH_TEST);
    _cull = f.glIsEnabled(GL_CULL_FACE);
    // Fixed-function texturing exists only in desktop GL; asking ES about it is an error.
    if (_c.desktop()) _texturing = f.glIsEnabled(GL_TEXTURE_2D);
    for (int i = 0; i < ATTRIBUTES; ++i)
        f.glGetVertexAttribiv(static_cast<GLuint>(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED,
                              &_attributes[static_cast<size_t>(i)]);
    // Switched off only now, after the flags above were read; earlier, the saved state would be
    // this one and not SDL's.
    f.glDisable(GL_BLEND);
    f.glDisable(GL_SCISSOR_TEST);
    f.glDisable(GL_DEPTH_TEST);
    f.glDisable(GL_CULL_FACE);
}

GLContext::DrawState::~DrawState() {
    auto& f = _c.f;
    auto set = [&f](GLenum cap, GLboolean on) { on ? f.glEnable(cap) : f.glDisable(cap); };
    for (int i = 0; i < ATTRIBUTES; ++i) {
        if (_attributes[static_cast<size_t>(i)])
            f.glEnableVertexAttribArray(static_cast<GLuint>(i));
        else
            f.glDisableVertexAttribArray(static_cast<GLuint>(i));
    }
    if (_c.desktop()) set(GL_TEXTURE_2D, _texturing);
    set(GL_CULL_FACE, _cull);
    set(GL_DEPTH_TEST, _depth);
    set(GL_SCISSOR_TEST, _scissor);
    set(GL_BLEND, _blend);
    f.glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
    f.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(_arrayBuffer));
    // Unit 0 has to be active while its texture is bound again; only then can the unit that was
    // active before be selected.
    f.glActiveTexture(GL_TEXTURE0);
    f.glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(_texture));
    f.glActiveTexture(static_cast<GLenum>(_activeTexture));
    f.glUseProgram(static_cast<GLuint>(_program));
}

} // namespace platform
