#pragma once
#include "engine/effects/postprocess/Shader.h"
#include "engine/effects/postprocess/Uniform.h"
#include "platform/drawing/GL.h"
#include "platform/drawing/OpenGLView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace feather {

// A full-screen pass over the frame: what is drawn while it captures lands in its own frame buffer,
// whose texture it then draws through its fragment shader into the next pass's frame buffer or, for
// the last pass, onto the screen. The game object keeps the chain (FeG::addPostProcess).
//
// A pass draws only where the window's renderer draws with OpenGL. A pass without GL, whose frame
// buffer is incomplete or whose program did not link is drawn around: capturing hands the frame to
// the next pass that draws (or leaves it on the screen), and a pass drawing into it draws into that
// one's target instead. It stays in the chain all the same.
class PostProcess : public platform::OpenGLView {
public:
    // The vertex program of every pass (CR LF line ends).
    static const std::string VERTEX_SHADER;
    // Two triangles over the whole clip space, (x, y, u, v) per vertex; a new list on every read.
    static std::vector<double> get_vertices();

    // `fragmentShader` is the asset id of the fragment program's text: an id the asset library knows,
    // never a path of the file system.
    explicit PostProcess(const std::string& fragmentShader);
    ~PostProcess() override;

    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    platform::GLFramebuffer framebuffer;
    platform::GLRenderbuffer renderbuffer;
    platform::GLTexture texture;
    // Null only when the fragment program's text could not be had.
    std::unique_ptr<Shader> postProcessShader;
    platform::GLBuffer buffer;
    platform::GLFramebuffer renderTo;
    // The screen.
    platform::GLFramebuffer defaultFramebuffer;
    double time = 0;
    std::int32_t vertexSlot = -1;
    std::int32_t texCoordSlot = -1;
    platform::GLUniformLocation imageUniform = -1;
    platform::GLUniformLocation resolutionUniform = -1;
    platform::GLUniformLocation timeUniform = -1;
    std::map<std::string, Uniform> uniforms;

    // Throws "Uniform with name "<name>" could not be found." for a name the program lacks. A pass
    // whose program cannot be asked (no GL, not linked) keeps the value without a location.
    virtual void setUniform(const std::string& name, double value);
    // The pass that takes this one's output; null sends it to the screen. Returns the pass.
    virtual std::shared_ptr<PostProcess> set_to(const std::shared_ptr<PostProcess>& pass);
    // Remakes the texture and depth buffer at the stage's present size.
    virtual void rebuild();
    // A new depth buffer or colour texture of that size, attached to the bound frame buffer.
    virtual void createRenderbuffer(std::int32_t width, std::int32_t height);
    virtual void createTexture(std::int32_t width, std::int32_t height);
    // What is drawn next lands in this pass's frame buffer, cleared.
    virtual void capture();
    virtual void update(double elapsed);
    // Draws the pass (the view's `render`); the rectangle is not used.
    virtual void renderPass(const platform::Rectangle& rect);

    // Set through set_to; kept weakly: the game's list owns its passes.
    std::shared_ptr<PostProcess> get_to() const { return _to.lock(); }
    // True when the pass cannot draw and the frame goes around it.
    bool bypassed() const;

private:
    void makeTexture(std::int32_t width, std::int32_t height);
    void makeRenderbuffer(std::int32_t width, std::int32_t height);
    // This pass, or the first one down the chain that draws; null when none does.
    PostProcess* drawingPass();

    std::weak_ptr<PostProcess> _to;
    int _context = 0;
    int _framebufferStatus = 0;
};

} // namespace feather
