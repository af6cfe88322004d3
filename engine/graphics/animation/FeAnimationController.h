/*
 * Joins a sprite to its animations: a map of named frame lists, the one now playing, and the index
 * of the frame on show. An animation has to be stored by one of the add methods before play or the
 * append methods can find it by name, and it advances only through calls to update. Frames can
 * also be set directly by index or name, without an animation.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/graphics/animation/FeAnimation.h"

namespace feather {

// Pointers to these are enough here; the .cpp file includes the full types.
class FeFrame;
class FeSprite;
class FePrerotatedAnimation;

// A sprite's animations by name, the current one, and the frame shown by index or by name, with a
// callback on every frame change and one when an animation finishes. The sprite owns its controller;
// the controller observes the sprite and is destroyed with it.
class FeAnimationController : public IFeDestroyable {
public:
    using FrameList = FeAnimation::FrameList;
    using Callback = std::function<void(const std::string& name, int32_t frameNumber, int32_t frameIndex)>;
    using FinishCallback = std::function<void(const std::string& name)>;

    explicit FeAnimationController(FeSprite* sprite) : _sprite(sprite) {}
    ~FeAnimationController() override = default;

    // What update reads first, in the controller's first cache line.
    FeSprite* _sprite = nullptr;
    // Null when no animation is chosen. Usually an entry of _animations, but set_curAnim accepts
    // others and store may replace the entry meanwhile.
    std::shared_ptr<FeAnimation> _curAnim;
    // Shows the frame of a pre-rotated sheet nearest to the sprite's angle while no animation plays.
    std::shared_ptr<FePrerotatedAnimation> _prerotated;
    // Stays -1 until set_frameIndex first shows a frame; it is kept up to date without a current
    // animation too.
    int32_t frameIndex = -1;
    // With no current animation the name is empty and both numbers are frameIndex.
    Callback callback;
    // Called by a finishing FeAnimation with its own name.
    FinishCallback finishCallback;
    std::map<std::string, std::shared_ptr<FeAnimation>> _animations;

    // elapsed is in seconds, since an animation's delay is 1.0 / frameRate.
    virtual void update(double elapsed);
    virtual FeAnimationController* copyFrom(FeAnimationController& controller);
    virtual void destroyAnimations();
    // Drops the named animations; the pre-rotated one takes over (Parent: the controller it shows on).
    virtual void createPrerotated(FeAnimationController* Parent = nullptr);
    virtual void clearPrerotated();
    void destroy() override;
    virtual void clearAnimations();
    // Keeps the given list itself if no index lies beyond the sheet, so later changes by the
    // caller show in the animation; otherwise a trimmed copy is kept.
    virtual void add(const std::string& name, FrameList frames, int32_t frameRate = 30, bool looped = true,
                     bool flipX = false, bool flipY = false);
    virtual void add(const std::string& name, const std::vector<int32_t>& frames, int32_t frameRate = 30,
                     bool looped = true, bool flipX = false, bool flipY = false);
    virtual void remove(const std::string& name);
    // Extends an animation in place and does nothing for an unknown name; rate, looping and flips
    // stay.
    virtual void append(const std::string& name, const std::vector<int32_t>& frames);
    virtual void addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                            int32_t frameRate = 30, bool looped = true, bool flipX = false,
                            bool flipY = false);
    virtual void appendByNames(const std::string& name, const std::vector<std::string>& frameNames);
    // Indices are text and must match the frame name exactly, leading zeros included.
    virtual void addByStringIndices(const std::string& name, const std::string& prefix,
                                    const std::vector<std::string>& indices, const std::string& postfix,
                                    int32_t frameRate = 30, bool looped = true, bool flipX = false,
                                    bool flipY = false);
    virtual void appendByStringIndices(const std::string& name, const std::string& prefix,
                                       const std::vector<std::string>& indices, const std::string& postfix);
    // Indices are numbers, so leading zeros in frame names do not matter.
    virtual void addByIndices(const std::string& name, const std::string& prefix,
                              const std::vector<int32_t>& indices, const std::string& postfix,
                              int32_t frameRate = 30, bool looped = true, bool flipX = false,
                              bool flipY = false);
    virtual void appendByIndices(const std::string& name, const std::string& prefix,
                                 const std::vector<int32_t>& indices, const std::string& postfix);
    virtual int32_t findSpriteFrame(const std::string& prefix, int32_t index, const std::string& postfix);
    // The order comes from FeFrame::sortByName, not from the frames' places in the sheet.
    virtual void addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate = 30,
                             bool looped = true, bool flipX = false, bool flipY = false);
    virtual void appendByPrefix(const std::string& name, const std::string& prefix);
    // An empty name stops and clears the current animation.
    virtual void play(const std::string& name, bool Force = false, bool Reversed = false, int32_t Frame = 0);
    // This and the next five act on the current animation and do nothing without one.
    virtual void reset();
    virtual void finish();
    virtual void stop();
    virtual void pause();
    virtual void resume();
    virtual void reverse();
    virtual std::shared_ptr<FeAnimation> getByName(const std::string& name);
    virtual void randomFrame();
    virtual void fireCallback();
    virtual void fireFinishCallback(const std::string& name);
    virtual int32_t set_frameIndex(int32_t index);
    virtual std::string get_frameName();
    virtual std::string set_frameName(const std::string& name);
    virtual std::string get_name();
    virtual std::string set_name(const std::string& name);
    virtual std::shared_ptr<FeAnimation> get_curAnim() { return _curAnim; }
    virtual std::shared_ptr<FeAnimation> set_curAnim(const std::shared_ptr<FeAnimation>& anim);
    // False when nothing is current, whereas get_finished is then true.
    virtual bool get_paused();
    virtual bool set_paused(bool value);
    virtual bool get_finished();
    virtual bool set_finished(bool value);
    virtual int32_t get_frames();
    // Gives -1 when there is no sprite or it has no frame collection.
    virtual int32_t getFrameIndex(const std::shared_ptr<FeFrame>& frame);

private:
    // The add methods end here, where a null or empty list is dropped.
    void store(const std::string& name, FrameList frames, int32_t frameRate, bool looped, bool flipX,
               bool flipY);
    // This helper, byStringIndicesHelper and findByPrefix rely on the caller having tested
    // hasFrames.
    void byNamesHelper(std::vector<int32_t>& result, const std::vector<std::string>& names);
    void byStringIndicesHelper(std::vector<int32_t>& result, const std::string& prefix,
                               const std::vector<std::string>& indices, const std::string& postfix);
    void byIndicesHelper(std::vector<int32_t>& result, const std::string& prefix,
                         const std::vector<int32_t>& indices, const std::string& postfix);
    // Reorders found while sorting, so the caller passes a list of its own.
    void byPrefixHelper(std::vector<int32_t>& result, std::vector<std::shared_ptr<FeFrame>>& found,
                        const std::string& prefix);
    void findByPrefix(std::vector<std::shared_ptr<FeFrame>>& result, const std::string& prefix);
    bool hasFrames();
};

} // namespace feather
