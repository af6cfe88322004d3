/*
 * Turns elapsed time into frame changes for one named animation. Time gathers in update, which
 * advances through set_curFrame; that method settles the list position and the finished flag, and
 * set_curIndex then hands the sheet index to the controller, provided this animation is its
 * current one. That hand-over runs user callbacks, so the animation's state may change before the
 * call returns.
 */
#include "engine/graphics/animation/FeAnimation.h"

#include <algorithm>

#include "engine/core/base/FeG.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/math/FeRandom.h"

namespace feather {

namespace {

int32_t randomBetween(int32_t min, int32_t max) {
    if (max <= min || FeG::random == nullptr) return min;
    return FeG::random->_int(min, max);
}

} // namespace

int32_t FeBaseAnimation::set_curIndex(int32_t value) {
    curIndex = value;
    if (parent != nullptr && parent->_curAnim.get() == this) parent->set_frameIndex(value);
    return value;
}

FeAnimation::FeAnimation(FeAnimationController* parent, std::string name, FrameList frames, int32_t FrameRate,
                         bool Looped, bool FlipX, bool FlipY)
    : FeBaseAnimation(parent, std::move(name)) {
    set_frameRate(FrameRate);
    _frames = frames != nullptr ? std::move(frames) : std::make_shared<std::vector<int32_t>>();
    flipX = FlipX;
    looped = Looped;
    flipY = FlipY;
}

int32_t FeAnimation::frameAt(int32_t position) const {
    if (_frames == nullptr || position < 0 || position >= static_cast<int32_t>(_frames->size())) return 0;
    return (*_frames)[static_cast<size_t>(position)];
}

void FeAnimation::reportFinish() {
    if (parent != nullptr && parent->finishCallback) {
        // A copy: the callback may replace itself.
        auto callback = parent->finishCallback;
        callback(name);
    }
}

int32_t FeAnimation::set_frameRate(int32_t value) {
    frameRate = value;
    delay = 0;
    // A rate of zero or below leaves delay at 0, which update treats as standing still and play as
    // finished at once.
    if (value > 0) delay = 1.0 / value;
    return value;
}

int32_t FeAnimation::set_curFrame(int32_t frame) {
    int32_t last = get_numFrames() - 1;
    // p is the progress in playing direction: with four frames in reverse, frame 3 gives 0 and
    // frame -1 gives 4, past last, which ends an unlooped run at position 0.
    int32_t p = reversed ? last - frame : frame;
    if (p < 0)
        curFrame = randomBetween(0, std::max(last, 0));
    else if (!looped && p > last) {
        finished = true;
        curFrame = reversed ? 0 : last;
    } else
        curFrame = frame;
    set_curIndex(frameAt(curFrame));
    if (finished) reportFinish();
    return curFrame;
}

void FeAnimation::play(bool Force, bool Reversed, int32_t Frame) {
    // finished starts out true, so a first play goes past this check; repeating a running one only
    // lifts the pause and keeps its position.
    if (!Force && !finished && Reversed == reversed) {
        paused = false;
        return;
    }
    _frameTimer = 0;
    reversed = Reversed;
    paused = false;
    finished = delay == 0;
    int32_t last = get_numFrames() - 1;
    if (Frame < 0)
        set_curFrame(randomBetween(0, std::max(last, 0)));
    else {
        // Frame counts from the start of the chosen direction: with four frames reversed, Frame 1
        // begins at position 2.
        int32_t f = std::min(Frame, last);
        set_curFrame(reversed ? last - f : f);
    }
    if (finished) reportFinish();
}

void FeAnimation::restart() {
    play(true, reversed, 0);
}

void FeAnimation::stop() {
    finished = true;
    paused = true;
}

void FeAnimation::reset() {
    stop();
    set_curFrame(reversed ? get_numFrames() - 1 : 0);
}

void FeAnimation::finish() {
    // stop comes first because set_curFrame reports the finish when it sees the flag set.
    stop();
    set_curFrame(reversed ? 0 : get_numFrames() - 1);
}

void FeAnimation::pause() {
    paused = true;
}

void FeAnimation::resume() {
    paused = false;
}

void FeAnimation::reverse() {
    reversed = !reversed;
    // play sees finished still set, so it starts over in the new direction even without Force.
    if (finished) play(false, reversed, 0);
}

void FeAnimation::update(double elapsed) {
    if (delay == 0 || finished || paused) return;
    _frameTimer += elapsed;
    int32_t last = get_numFrames() - 1;
    // At 10 frames a second delay is 0.1, so an elapsed 0.25 makes two steps and carries 0.05
    // over.
    while (_frameTimer > delay && !finished) {
        _frameTimer -= delay;
        if (reversed)
            set_curFrame(looped && curFrame == 0 ? last : curFrame - 1);
        else
            set_curFrame(looped && curFrame == last ? 0 : curFrame + 1);
        // A callback may have removed or destroyed this animation.
        if (parent == nullptr) return;
    }
}

std::shared_ptr<FeBaseAnimation> FeAnimation::clone(FeAnimationController* newParent) {
    return std::make_shared<FeAnimation>(newParent, name, _frames, frameRate, looped, flipX, flipY);
}

void FeAnimation::destroy() {
    _frames = nullptr;
    FeBaseAnimation::destroy();
}

} // namespace feather
