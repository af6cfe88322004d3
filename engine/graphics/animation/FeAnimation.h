#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/animation/FeBaseAnimation.h"

namespace feather {

// A named list of frame indices played at a whole number of frames per second, once or looped,
// forwards or backwards, with its own flips. The list is shared with clones and grows in place when
// the controller appends to it.
class FeAnimation : public FeBaseAnimation {
public:
    using FrameList = std::shared_ptr<std::vector<int32_t>>;

    FeAnimation(FeAnimationController* parent, std::string name, FrameList frames, int32_t frameRate = 0,
                bool looped = true, bool flipX = false, bool flipY = false);

    int32_t frameRate = 0;
    int32_t curFrame = 0;
    double delay = 0;
    bool finished = true;
    bool paused = true;
    bool looped = true;
    bool reversed = false;
    bool flipX = false;
    bool flipY = false;
    FrameList _frames;
    double _frameTimer = 0;

    virtual void play(bool Force = false, bool Reversed = false, int32_t Frame = 0);
    virtual void restart();
    virtual void stop();
    virtual void reset();
    virtual void finish();
    virtual void pause();
    virtual void resume();
    virtual void reverse();
    virtual int32_t set_frameRate(int32_t value);
    virtual int32_t set_curFrame(int32_t frame);
    virtual int32_t get_numFrames() const {
        return _frames != nullptr ? static_cast<int32_t>(_frames->size()) : 0;
    }
    void destroy() override;
    void update(double elapsed) override;
    std::shared_ptr<FeBaseAnimation> clone(FeAnimationController* newParent) override;

private:
    int32_t frameAt(int32_t position) const;
    void reportFinish();
};

} // namespace feather
