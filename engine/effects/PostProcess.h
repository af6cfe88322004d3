#pragma once
#include "platform/Sprite.h"

#include <memory>

namespace feather {

// A full-screen pass over the finished frame. Views chain: each hands its output to the next, the last
// one to the screen. This build draws no shader, so a view keeps only the state its callers drive: the
// running time, whether the frame is being captured and the buffer size.
class PostProcess : public platform::Sprite {
public:
    PostProcess() = default;
    ~PostProcess() override = default;

    // The view that takes this one's output; null draws to the screen.
    virtual void set_to(const std::shared_ptr<PostProcess>& next);
    std::shared_ptr<PostProcess> get_to() const { return _to.lock(); }

    // Seconds since the view started, as a shader would see them.
    virtual void update(double elapsed);
    // Called before the frame is drawn, so the pass sees the whole frame.
    virtual void capture();
    // The buffers follow the window: sized again to the stage after a resize.
    virtual void rebuild();

    double time = 0.0;
    bool capturing = false;
    int bufferWidth = 0;
    int bufferHeight = 0;

private:
    // Weak: the game's list owns the views; a view that leaves it must not be kept by its neighbour.
    std::weak_ptr<PostProcess> _to;
};

} // namespace feather
