#pragma once
// Internal to the platform: includes SDL.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Every GL function the platform calls. Declared only to take their types: nothing links against the
// GL library, the pointers come from the context SDL made for its renderer.
#define QV_GL_REQUIRED_FUNCTIONS(X)                                                                          \
    X(glActiveTexture)                                                                                       \
    X(glAttachShader)                                                                                        \
    X(glBindBuffer)                                                                                          \
    X(glBindFramebuffer)                                                                                     \
    X(glBindRenderbuffer)                                                                                    \
    X(glBindTexture)                                                                                         \
    X(glBufferData)                                                                                          \
    X(glCheckFramebufferStatus)                                                                              \
    X(glClear)                                                                                               \
    X(glCompileShader)                                                                                       \
    X(glCreateProgram)                                                                                       \
    X(glCreateShader)                                                                                        \
    X(glDeleteBuffers)                                                                                       \
    X(glDeleteFramebuffers)                                                                                  \
    X(glDeleteProgram)                                                                                       \
    X(glDeleteRenderbuffers)                                                                                 \
    X(glDeleteShader)                                                                                        \
    X(glDeleteTextures)                                                                                      \
    X(glDisable)                                                                                             \
    X(glDisableVertexAttribArray)                                                                            \
    X(glDrawArrays)                                                                                          \
    X(glEnable)                                                                                              \
    X(glEnableVertexAttribArray)                                                                             \
    X(glFramebufferRenderbuffer)                                                                             \
    X(glFramebufferTexture2D)                                                                                \
    X(glGenBuffers)                                                                                          \
    X(glGenFramebuffers)                                                                                     \
    X(glGenRenderbuffers)                                                                                    \
    X(glGenTextures)                                                                                         \
    X(glGetAttribLocation)                                                                                   \
    X(glGetError)                                                                                            \
    X(glGetIntegerv)                                                                                         \
    X(glGetProgramInfoLog)                                                                                   \
    X(glGetProgramiv)                                                                                        \
    X(glGetShaderInfoLog)                                                                                    \
    X(glGetShaderiv)                                                                                         \
    X(glGetUniformLocation)                                                                                  \
    X(glGetVertexAttribiv)                                                                                   \
    X(glIsEnabled)                                                                                           \
    X(glLinkProgram)                                                                                         \
    X(glRenderbufferStorage)                                                                                 \
    X(glShaderSource)                                                                                        \
    X(glTexImage2D)                                                                                          \
    X(glTexParameteri)                                                                                       \
    X(glUniform1f)                                                                                           \
    X(glUniform1i)                                                                                           \
    X(glUniform2f)                                                                                           \
    X(glUseProgram)                                                                                          \
    X(glVertexAttribPointer)                                                                                 \
    X(glViewport)

// Present from desktop GL 3.0 and ES 3.0; without it a frame left in a view's buffer is not copied out.
#define QV_GL_OPTIONAL_FUNCTIONS(X) X(glBlitFramebuffer)

// The GL context of the window's renderer, when SDL draws it with OpenGL. Direct GL calls share the
// context with SDL's renderer, so each first lets SDL finish what it has queued.
class GLContext {
public:
    struct Functions {
#define QV_GL_DECLARE(name) decltype(&::name) name = nullptr;
        QV_GL_REQUIRED_FUNCTIONS(QV_GL_DECLARE)
        QV_GL_OPTIONAL_FUNCTIONS(QV_GL_DECLARE)
#undef QV_GL_DECLARE
    };

    // The context of `renderer` when it draws with OpenGL and offers every function the platform
    // needs; null otherwise. The new context becomes the current one.
    static std::unique_ptr<GLContext> attach(SDL_Window* window, SDL_Renderer* renderer);
    // The context of the running application's renderer, or null.
    static GLContext* current();
    // What the GL driver of `renderer` calls itself (GL_RENDERER), when it draws with OpenGL; else empty.
    static std::string rendererText(SDL_Renderer* renderer);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    int id() const {
        return _id;
    }
    // Desktop OpenGL (fixed-function texturing exists) rather than OpenGL ES.
    bool desktop() const {
        return _desktop;
    }
    // Makes the context current and lets SDL draw what it has queued, so that direct calls land after it.
    void sync();
    // Called before the frame is shown: a frame still held in a view's buffer (captured, never drawn
    // on) is copied to the screen, and the screen is the target again for the next frame.
    void finishFrame();

    // The framebuffer bound through the GL interface (0: the screen).
    std::uint32_t boundFramebuffer = 0;
    Functions f;

    // The state SDL's renderer keeps for itself, put back after a view has drawn. While it lives, a view
    // draws without blending, clipping, depth test or culling: its quad replaces what it covers.
    class DrawState {
    public:
        explicit DrawState(GLContext& context);
        ~DrawState();
        DrawState(const DrawState&) = delete;
        DrawState& operator=(const DrawState&) = delete;

    private:
        static constexpr int ATTRIBUTES = 8;
        GLContext& _c;
        GLint _program = 0, _activeTexture = 0, _texture = 0, _arrayBuffer = 0;
        std::array<GLint, 4> _viewport{};
        GLboolean _blend = 0, _scissor = 0, _depth = 0, _cull = 0, _texturing = 0;
        std::array<GLint, ATTRIBUTES> _attributes{};
    };

private:
    GLContext(SDL_Window* window, SDL_Renderer* renderer, SDL_GLContext context, bool desktop);

    SDL_Window* _window;
    SDL_Renderer* _renderer;
    SDL_GLContext _context;
    bool _desktop;
    int _id;
};

} // namespace platform
