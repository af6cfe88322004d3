/*
 * Passes WebGL-style calls on to the function table of the current GLContext. Nearly every method
 * first goes through ready(), which brings SDL's queued drawing up to date, and then converts its
 * int arguments to GL types. Without a context, calls do nothing and queries return a neutral
 * value such as 0, -1 or an empty string. Object handles are small structs around a GL id. The one
 * piece of state kept here is the context's record of the bound framebuffer.
 */
#include "platform/drawing/GL.h"
#include "platform/drawing/GLContext.h"
#include "platform/window/Application.h"

#include <vector>

namespace platform {

namespace {

// The context, with SDL's queued drawing done, or null when there is no GL to call.
GLContext* ready() {
    GLContext* c = GLContext::current();
    // SDL batches its drawing, so the batch has to be finished before a direct GL call, or the two
    // would take effect in the wrong order.
    if (c != nullptr) c->sync();
    return c;
}

GLenum e(int value) {
    return static_cast<GLenum>(value);
}

// `length` is what GL reports as written, without the closing null, while the buffer has room for
// it: a log of "bad" has a buffer of 4 and a length of 3.
std::string infoLog(GLint length, const std::vector<GLchar>& text) {
    if (length <= 0) return {};
    return std::string(text.data(), static_cast<size_t>(length));
}

} // namespace

// Asks for the context without ready(), so checking the id does not flush SDL's drawing. 0 stands
// for no context.
int GL::currentContext() {
    GLContext* c = GLContext::current();
    return c ? c->id() : 0;
}

// Answers only MAX_TEXTURE_SIZE, and from the Application rather than from GL, so it needs no
// context; with no application it falls back to 4096.
int GL::getParameter(int name) {
    if (name != MAX_TEXTURE_SIZE) return 0;
    Application* app = Application::current();
    return app ? app->maxTextureSize() : 4096;
}

// Reading an error also clears it in GL. NO_ERROR without a context lets a loop that drains errors
// come to an end.
int GL::getError() {
    GLContext* c = ready();
    return c ? static_cast<int>(c->f.glGetError()) : NO_ERROR;
}

// With no context the handle stays as its default constructor leaves it; the other create methods
// do likewise.
GLFramebuffer GL::createFramebuffer() {
    GLFramebuffer fb;
    if (GLContext* c = ready()) c->f.glGenFramebuffers(1, &fb.id);
    return fb;
}

void GL::deleteFramebuffer(GLFramebuffer framebuffer) {
    GLContext* c = ready();
    if (!c || !framebuffer) return;
    // GL goes back to framebuffer 0 when the bound one is deleted, so the record has to follow or
    // it would name a dead id.
    if (c->boundFramebuffer == framebuffer.id) c->boundFramebuffer = 0;
    c->f.glDeleteFramebuffers(1, &framebuffer.id);
}

void GL::bindFramebuffer(int target, GLFramebuffer framebuffer) {
    GLContext* c = ready();
    if (!c) return;
    c->f.glBindFramebuffer(e(target), framebuffer.id);
    // Only binds to FRAMEBUFFER are recorded; other targets reach GL without touching the record.
    if (target == FRAMEBUFFER) c->boundFramebuffer = framebuffer.id;
}

// The 0 returned without a context differs from GL's complete status, so callers see an unusable
// framebuffer.
int GL::checkFramebufferStatus(int target) {
    GLContext* c = ready();
    return c ? static_cast<int>(c->f.glCheckFramebufferStatus(e(target))) : 0;
}

void GL::framebufferTexture2D(int target, int attachment, int textureTarget, GLTexture texture, int level) {
    if (GLContext* c = ready())
        c->f.glFramebufferTexture2D(e(target), e(attachment), e(textureTarget), texture.id, level);
}

void GL::framebufferRenderbuffer(int target, int attachment, int renderbufferTarget,
                                 GLRenderbuffer renderbuffer) {
    if (GLContext* c = ready())
        c->f.glFramebufferRenderbuffer(e(target), e(attachment), e(renderbufferTarget), renderbuffer.id);
}

GLRenderbuffer GL::createRenderbuffer() {
    GLRenderbuffer rb;
    if (GLContext* c = ready()) c->f.glGenRenderbuffers(1, &rb.id);
    return rb;
}

void GL::deleteRenderbuffer(GLRenderbuffer renderbuffer) {
    GLContext* c = ready();
    if (c && renderbuffer) c->f.glDeleteRenderbuffers(1, &renderbuffer.id);
}

void GL::bindRenderbuffer(int target, GLRenderbuffer renderbuffer) {
    if (GLContext* c = ready()) c->f.glBindRenderbuffer(e(target), renderbuffer.id);
}

void GL::renderbufferStorage(int target, int internalFormat, int width, int height) {
    if (GLContext* c = ready()) c->f.glRenderbufferStorage(e(target), e(internalFormat), width, height);
}

GLTexture GL::createTexture() {
    GLTexture t;
    if (GLContext* c = ready()) c->f.glGenTextures(1, &t.id);
    return t;
}

void GL::deleteTexture(GLTexture texture) {
    GLContext* c = ready();
    if (c && texture) c->f.glDeleteTextures(1, &texture.id);
}

void GL::bindTexture(int target, GLTexture texture) {
    if (GLContext* c = ready()) c->f.glBindTexture(e(target), texture.id);
}

// `unit` is GL's enum value, TEXTURE0 plus the index, and not the bare index, since it is passed
// on unchanged.
void GL::activeTexture(int unit) {
    if (GLContext* c = ready()) c->f.glActiveTexture(e(unit));
}

// `internalFormat` stays an int because GL declares it so here. With no unpack buffer bound, null
// `pixels` reserves storage without filling it.
void GL::texImage2D(int target, int level, int internalFormat, int width, int height, int border, int format,
                    int type, const void* pixels) {
    if (GLContext* c = ready())
        c->f.glTexImage2D(e(target), level, internalFormat, width, height, border, e(format), e(type),
                          pixels);
}

void GL::texParameteri(int target, int name, int value) {
    if (GLContext* c = ready()) c->f.glTexParameteri(e(target), e(name), value);
}

GLBuffer GL::createBuffer() {
    GLBuffer b;
    if (GLContext* c = ready()) c->f.glGenBuffers(1, &b.id);
    return b;
}

void GL::deleteBuffer(GLBuffer buffer) {
    GLContext* c = ready();
    if (c && buffer) c->f.glDeleteBuffers(1, &buffer.id);
}

void GL::bindBuffer(int target, GLBuffer buffer) {
    if (GLContext* c = ready()) c->f.glBindBuffer(e(target), buffer.id);
}

// GL wants the size in bytes, so 6 floats count as 24. It copies the data during the call, so the
// span need not outlive it.
void GL::bufferData(int target, std::span<const float> data, int usage) {
    if (GLContext* c = ready())
        c->f.glBufferData(e(target), static_cast<GLsizeiptr>(data.size_bytes()), data.data(), e(usage));
}

GLProgram GL::createProgram() {
    GLProgram p;
    if (GLContext* c = ready()) p.id = c->f.glCreateProgram();
    return p;
}

void GL::deleteProgram(GLProgram program) {
    GLContext* c = ready();
    if (c && program) c->f.glDeleteProgram(program.id);
}

GLShader GL::createShader(int type) {
    GLShader s;
    if (GLContext* c = ready()) s.id = c->f.glCreateShader(e(type));
    return s;
}

// GL only marks a shader that is still attached to a program, and frees it once it is detached.
void GL::deleteShader(GLShader shader) {
    GLContext* c = ready();
    if (c && shader) c->f.glDeleteShader(shader.id);
}

void GL::shaderSource(GLShader shader, const std::string& source) {
    GLContext* c = ready();
    if (!c) return;
    const GLchar* text = source.c_str();
    // The explicit length means GL does not look for a closing null; GL copies the text, so
    // `source` may go afterwards.
    const GLint length = static_cast<GLint>(source.size());
    c->f.glShaderSource(shader.id, 1, &text, &length);
}

// Reports nothing itself: success is read through getShaderParameter() and the messages through
// getShaderInfoLog().
void GL::compileShader(GLShader shader) {
    if (GLContext* c = ready()) c->f.glCompileShader(shader.id);
}

int GL::getShaderParameter(GLShader shader, int name) {
    GLContext* c = ready();
    // Starting at 0 makes a status query without a context read as false, that is, as not
    // compiled.
    GLint value = 0;
    if (c) c->f.glGetShaderiv(shader.id, e(name), &value);
    return value;
}

// Asks GL for the log's size, fetches it into a buffer of that size, then keeps the characters
// actually written.
std::string GL::getShaderInfoLog(GLShader shader) {
    GLContext* c = ready();
    if (!c) return {};
    GLint size = 0;
    c->f.glGetShaderiv(shader.id, GL_INFO_LOG_LENGTH, &size);
    if (size <= 0) return {};
    std::vector<GLchar> text(static_cast<size_t>(size));
    GLint length = 0;
    c->f.glGetShaderInfoLog(shader.id, size, &length, text.data());
    return infoLog(length, text);
}

void GL::attachShader(GLProgram program, GLShader shader) {
    if (GLContext* c = ready()) c->f.glAttachShader(program.id, shader.id);
}

// Attribute and uniform locations are settled by linking, so they must be looked up after it, and
// again after a relink.
void GL::linkProgram(GLProgram program) {
    if (GLContext* c = ready()) c->f.glLinkProgram(program.id);
}

int GL::getProgramParameter(GLProgram program, int name) {
    GLContext* c = ready();
    GLint value = 0;
    if (c) c->f.glGetProgramiv(program.id, e(name), &value);
    return value;
}

std::string GL::getProgramInfoLog(GLProgram program) {
    GLContext* c = ready();
    if (!c) return {};
    GLint size = 0;
    c->f.glGetProgramiv(program.id, GL_INFO_LOG_LENGTH, &size);
    if (size <= 0) return {};
    std::vector<GLchar> text(static_cast<size_t>(size));
    GLint length = 0;
    c->f.glGetProgramInfoLog(program.id, size, &length, text.data());
    return infoLog(length, text);
}

void GL::useProgram(GLProgram program) {
    if (GLContext* c = ready()) c->f.glUseProgram(program.id);
}

// -1 means the program has no such active attribute; the vertex attribute methods below accept it
// and do nothing.
int GL::getAttribLocation(GLProgram program, const std::string& name) {
    GLContext* c = ready();
    return c ? c->f.glGetAttribLocation(program.id, name.c_str()) : -1;
}

// A result of -1 can go straight to the uniform setters, as GL silently ignores that location.
GLUniformLocation GL::getUniformLocation(GLProgram program, const std::string& name) {
    GLContext* c = ready();
    return c ? c->f.glGetUniformLocation(program.id, name.c_str()) : -1;
}

void GL::enableVertexAttribArray(int index) {
    // A negative index is an attribute the program lacks; GL would take it as a huge one and complain.
    if (index < 0) return;
    if (GLContext* c = ready()) c->f.glEnableVertexAttribArray(static_cast<GLuint>(index));
}

void GL::disableVertexAttribArray(int index) {
    if (index < 0) return;
    if (GLContext* c = ready()) c->f.glDisableVertexAttribArray(static_cast<GLuint>(index));
}

// `stride` and `offset` are in bytes within the buffer bound to ARRAY_BUFFER at this call. With
// size 2, floats, stride 16 and offset 8, each vertex reads its third and fourth float. GL takes
// the offset as a pointer, hence the widening cast.
void GL::vertexAttribPointer(int index, int size, int type, bool normalized, int stride, int offset) {
    if (index < 0) return;
    if (GLContext* c = ready())
        c->f.glVertexAttribPointer(static_cast<GLuint>(index), size, e(type), normalized ? GL_TRUE : GL_FALSE,
                                   stride, reinterpret_cast<const void*>(static_cast<std::intptr_t>(offset)));
}

// Uniform setters act on the program in use, so useProgram() has to come first.
void GL::uniform1i(GLUniformLocation location, int value) {
    if (GLContext* c = ready()) c->f.glUniform1i(location, value);
}

void GL::uniform1f(GLUniformLocation location, double value) {
    if (GLContext* c = ready()) c->f.glUniform1f(location, static_cast<GLfloat>(value));
}

void GL::uniform2f(GLUniformLocation location, double x, double y) {
    if (GLContext* c = ready()) c->f.glUniform2f(location, static_cast<GLfloat>(x), static_cast<GLfloat>(y));
}

void GL::viewport(int x, int y, int width, int height) {
    if (GLContext* c = ready()) c->f.glViewport(x, y, width, height);
}

void GL::clear(int mask) {
    if (GLContext* c = ready()) c->f.glClear(static_cast<GLbitfield>(mask));
}

void GL::enable(int capability) {
    if (GLContext* c = ready()) c->f.glEnable(e(capability));
}

void GL::disable(int capability) {
    if (GLContext* c = ready()) c->f.glDisable(e(capability));
}

// `count` is in vertices, not shapes: two separate triangles need 6.
void GL::drawArrays(int mode, int first, int count) {
    if (GLContext* c = ready()) c->f.glDrawArrays(e(mode), first, count);
}

} // namespace platform
