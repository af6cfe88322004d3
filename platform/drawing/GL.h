#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace platform {

// A GL object by kind: a framebuffer cannot be passed where a texture is expected. Id 0 is null, as
// "no object" is in GL itself (binding null binds the default framebuffer, the screen).
template <class Kind> struct GLObject {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const GLObject&) const = default;
};
using GLFramebuffer = GLObject<struct GLFramebufferKind>;
using GLRenderbuffer = GLObject<struct GLRenderbufferKind>;
using GLTexture = GLObject<struct GLTextureKind>;
using GLBuffer = GLObject<struct GLBufferKind>;
using GLProgram = GLObject<struct GLProgramKind>;
using GLShader = GLObject<struct GLShaderKind>;
// -1 is "no such uniform".
using GLUniformLocation = std::int32_t;

// The renderer's OpenGL, with the operations and constants of OpenGL ES 2.0 under their standard
// names. Calls go to the window's GL context when its renderer draws with OpenGL, in order with what
// the renderer has drawn so far. Without such a context (the headless backend, a software window)
// every call does nothing: creations give null, queries 0, locations -1.
class GL {
public:
    GL() = delete;

    static constexpr int DEPTH_BUFFER_BIT = 0x0100;
    static constexpr int COLOR_BUFFER_BIT = 0x4000;
    static constexpr int TRIANGLES = 0x0004;
    static constexpr int NO_ERROR = 0;
    static constexpr int INVALID_ENUM = 0x0500;
    static constexpr int INVALID_VALUE = 0x0501;
    static constexpr int INVALID_OPERATION = 0x0502;
    static constexpr int OUT_OF_MEMORY = 0x0505;
    static constexpr int INVALID_FRAMEBUFFER_OPERATION = 0x0506;
    static constexpr int BLEND = 0x0BE2;
    static constexpr int MAX_TEXTURE_SIZE = 0x0D33;
    static constexpr int TEXTURE_2D = 0x0DE1;
    static constexpr int UNSIGNED_BYTE = 0x1401;
    static constexpr int FLOAT = 0x1406;
    static constexpr int RGB = 0x1907;
    static constexpr int RGBA = 0x1908;
    static constexpr int NEAREST = 0x2600;
    static constexpr int LINEAR = 0x2601;
    static constexpr int TEXTURE_MAG_FILTER = 0x2800;
    static constexpr int TEXTURE_MIN_FILTER = 0x2801;
    static constexpr int TEXTURE_WRAP_S = 0x2802;
    static constexpr int TEXTURE_WRAP_T = 0x2803;
    static constexpr int CLAMP_TO_EDGE = 0x812F;
    static constexpr int DEPTH_COMPONENT16 = 0x81A5;
    static constexpr int TEXTURE0 = 0x84C0;
    static constexpr int ARRAY_BUFFER = 0x8892;
    static constexpr int STATIC_DRAW = 0x88E4;
    static constexpr int FRAGMENT_SHADER = 0x8B30;
    static constexpr int VERTEX_SHADER = 0x8B31;
    static constexpr int COMPILE_STATUS = 0x8B81;
    static constexpr int LINK_STATUS = 0x8B82;
    static constexpr int VALIDATE_STATUS = 0x8B83;
    static constexpr int FRAMEBUFFER_COMPLETE = 0x8CD5;
    static constexpr int FRAMEBUFFER_INCOMPLETE_ATTACHMENT = 0x8CD6;
    static constexpr int FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT = 0x8CD7;
    static constexpr int FRAMEBUFFER_INCOMPLETE_DIMENSIONS = 0x8CD9;
    static constexpr int FRAMEBUFFER_UNSUPPORTED = 0x8CDD;
    static constexpr int COLOR_ATTACHMENT0 = 0x8CE0;
    static constexpr int DEPTH_ATTACHMENT = 0x8D00;
    static constexpr int FRAMEBUFFER = 0x8D40;
    static constexpr int RENDERBUFFER = 0x8D41;

    // A number for the context the calls go to, new each time the window's renderer is made; 0 when
    // there is none. Objects made under one context mean nothing under another.
    static int currentContext();

    // MAX_TEXTURE_SIZE: the running renderer's limit (4096 before one exists); other names give 0.
    static int getParameter(int name);
    static int getError();

    static GLFramebuffer createFramebuffer();
    static void deleteFramebuffer(GLFramebuffer framebuffer);
    static void bindFramebuffer(int target, GLFramebuffer framebuffer);
    static int checkFramebufferStatus(int target);
    static void framebufferTexture2D(int target, int attachment, int textureTarget, GLTexture texture,
                                     int level);
    static void framebufferRenderbuffer(int target, int attachment, int renderbufferTarget,
                                        GLRenderbuffer renderbuffer);

    static GLRenderbuffer createRenderbuffer();
    static void deleteRenderbuffer(GLRenderbuffer renderbuffer);
    static void bindRenderbuffer(int target, GLRenderbuffer renderbuffer);
    static void renderbufferStorage(int target, int internalFormat, int width, int height);

    static GLTexture createTexture();
    static void deleteTexture(GLTexture texture);
    static void bindTexture(int target, GLTexture texture);
    static void activeTexture(int unit);
    // Null pixels leave the image's contents undefined (a render target).
    static void texImage2D(int target, int level, int internalFormat, int width, int height, int border,
                           int format, int type, const void* pixels = nullptr);
    static void texParameteri(int target, int name, int value);

    static GLBuffer createBuffer();
    static void deleteBuffer(GLBuffer buffer);
    static void bindBuffer(int target, GLBuffer buffer);
    static void bufferData(int target, std::span<const float> data, int usage);

    static GLProgram createProgram();
    static void deleteProgram(GLProgram program);
    static GLShader createShader(int type);
    static void deleteShader(GLShader shader);
    static void shaderSource(GLShader shader, const std::string& source);
    static void compileShader(GLShader shader);
    static int getShaderParameter(GLShader shader, int name);
    static std::string getShaderInfoLog(GLShader shader);
    static void attachShader(GLProgram program, GLShader shader);
    static void linkProgram(GLProgram program);
    static int getProgramParameter(GLProgram program, int name);
    static std::string getProgramInfoLog(GLProgram program);
    static void useProgram(GLProgram program);
    static int getAttribLocation(GLProgram program, const std::string& name);
    static GLUniformLocation getUniformLocation(GLProgram program, const std::string& name);

    static void enableVertexAttribArray(int index);
    static void disableVertexAttribArray(int index);
    static void vertexAttribPointer(int index, int size, int type, bool normalized, int stride, int offset);
    static void uniform1i(GLUniformLocation location, int value);
    static void uniform1f(GLUniformLocation location, double value);
    static void uniform2f(GLUniformLocation location, double x, double y);

    static void viewport(int x, int y, int width, int height);
    static void clear(int mask);
    static void enable(int capability);
    static void disable(int capability);
    static void drawArrays(int mode, int first, int count);
};

} // namespace platform
