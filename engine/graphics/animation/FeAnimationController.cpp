/*
 * Decides which frame a sprite shows, either from a named animation or directly by index or name.
 * The adding methods turn indices, frame names or prefixes into a list of sheet indices and pass
 * it to store, and play makes one of the stored animations current. From then on update steps that
 * animation, which calls back into set_frameIndex; there the sprite gets its frame and callback
 * runs. Callbacks may remove or replace animations, so update and play hold the running one in a
 * local pointer. Without a current animation, update lets the pre-rotated one follow the sprite's
 * angle.
 */
#include "engine/graphics/animation/FeAnimationController.h"

#include "engine/graphics/animation/FePrerotatedAnimation.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/base/FeG.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/graphics/frames/FeFramesCollection.h"
#include "engine/math/FeRandom.h"
#include "engine/objects/FeSprite.h"

namespace feather {

namespace {

// Hexadecimal after "0x", else optional white space, sign and decimal digits; false when no digit.
bool readInteger(const std::string& text, int64_t& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        value = std::strtoll(begin + 2, &end, 16);
        return end != begin + 2;
    }
    // Reading stops at the first other character, so "12b" gives 12; an empty text leaves end at
    // begin and counts as no number.
    value = std::strtoll(begin, &end, 10);
    return end != begin;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& postfix) {
    return text.size() >= postfix.size() &&
           text.compare(text.size() - postfix.size(), postfix.size(), postfix) == 0;
}

} // namespace

// Many methods use _sprite->frames straight after this check; once destroy has cleared _sprite it
// is false, which turns them into no-ops.
bool FeAnimationController::hasFrames() {
    return _sprite != nullptr && _sprite->frames != nullptr;
}

void FeAnimationController::update(double elapsed) {
    // A current animation has priority even when finished or paused, so the angle is followed only
    // after _curAnim is cleared.
    if (_curAnim != nullptr) {
        // Held for the step: a callback may remove it.
        std::shared_ptr<FeAnimation> current = _curAnim;
        current->update(elapsed);
    } else if (_prerotated != nullptr && _sprite != nullptr) {
        // Held for the step: the frame callback may clear it.
        std::shared_ptr<FePrerotatedAnimation> prerotated = _prerotated;
        prerotated->set_angle(_sprite->angle);
    }
}

void FeAnimationController::createPrerotated(FeAnimationController* Parent) {
    destroyAnimations();
    FeAnimationController* parent = Parent != nullptr ? Parent : this;
    // The baked angle comes from the controller the frames are shown on, while the starting angle
    // below is that of this controller's own sprite.
    double baked = parent->_sprite != nullptr ? parent->_sprite->bakedRotationAngle : 0;
    _prerotated = std::make_shared<FePrerotatedAnimation>(parent, baked);
    if (_sprite != nullptr) _prerotated->set_angle(_sprite->angle);
}

void FeAnimationController::clearPrerotated() {
    if (_prerotated != nullptr) _prerotated->destroy();
    _prerotated = nullptr;
}

FeAnimationController* FeAnimationController::copyFrom(FeAnimationController& controller) {
    destroyAnimations();
    for (const auto& [name, anim] : controller._animations)
        if (anim != nullptr) add(name, anim->_frames, anim->frameRate, anim->looped);
    if (controller._prerotated != nullptr) createPrerotated();
    if (controller._curAnim != nullptr) set_name(controller._curAnim->name);
    // set_name has started the animation at its first frame; the index goes last so that the
    // source's frame is on show until the next step.
    set_frameIndex(controller.frameIndex);
    return this;
}

void FeAnimationController::clearAnimations() {
    // destroy clears each animation's parent, which also ends an update loop still running on one
    // of them.
    for (auto& [name, anim] : _animations)
        if (anim != nullptr) anim->destroy();
    _animations.clear();
    _curAnim = nullptr;
}

void FeAnimationController::destroyAnimations() {
    clearAnimations();
    clearPrerotated();
}

void FeAnimationController::destroy() {
    destroyAnimations();
    callback = nullptr;
    _sprite = nullptr;
}

void FeAnimationController::store(const std::string& name, FrameList frames, int32_t frameRate, bool looped,
                                  bool flipX, bool flipY) {
    // An empty list changes nothing, so an earlier animation of that name survives a failed
    // attempt to replace it.
    if (frames == nullptr || frames->empty()) return;
    // A replaced animation that is current stays in _curAnim and goes on playing from its old list
    // until another takes over.
    _animations[name] =
        std::make_shared<FeAnimation>(this, name, std::move(frames), frameRate, looped, flipX, flipY);
}

void FeAnimationController::add(const std::string& name, FrameList frames, int32_t frameRate, bool looped,
                                bool flipX, bool flipY) {
    if (frames == nullptr || _sprite == nullptr) return;
    int32_t numFrames = _sprite->numFrames;
    FrameList kept = frames;
    // Going from the back keeps the positions still to be checked valid after an erase: with four
    // frames in the sheet, {0, 9, 2, 8} loses position 3, then position 1, and leaves {0, 2}.
    for (size_t i = frames->size(); i-- > 0;) {
        if ((*frames)[i] < numFrames) continue;
        // The caller's list stays as it was: the first removal works on a copy.
        if (kept == frames) kept = std::make_shared<std::vector<int32_t>>(*frames);
        kept->erase(kept->begin() + static_cast<std::ptrdiff_t>(i));
    }
    store(name, kept, frameRate, looped, flipX, flipY);
}

void FeAnimationController::add(const std::string& name, const std::vector<int32_t>& frames,
                                int32_t frameRate, bool looped, bool flipX, bool flipY) {
    add(name, std::make_shared<std::vector<int32_t>>(frames), frameRate, looped, flipX, flipY);
}

void FeAnimationController::remove(const std::string& name) {
    auto found = _animations.find(name);
    if (found == _animations.end()) return;
    std::shared_ptr<FeAnimation> anim = found->second;
    _animations.erase(found);
    // Left current it would step over a cleared list.
    if (_curAnim == anim) _curAnim = nullptr;
    if (anim != nullptr) anim->destroy();
}

void FeAnimationController::append(const std::string& name, const std::vector<int32_t>& frames) {
    auto anim = getByName(name);
    if (anim == nullptr || _sprite == nullptr) return;
    // The list is the one being played, so the new frames count at once; indices beyond the sheet
    // are skipped.
    for (int32_t index : frames)
        if (index < _sprite->numFrames) anim->_frames->push_back(index);
}

void FeAnimationController::byNamesHelper(std::vector<int32_t>& result,
                                          const std::vector<std::string>& names) {
    // Unknown names are skipped, and repeated names give repeated entries, so a frame can be held
    // longer by naming it twice.
    for (const std::string& n : names) {
        auto frame = _sprite->frames->getByName(n);
        if (frame != nullptr) result.push_back(getFrameIndex(frame));
    }
}

void FeAnimationController::byStringIndicesHelper(std::vector<int32_t>& result, const std::string& prefix,
                                                  const std::vector<std::string>& indices,
                                                  const std::string& postfix) {
    // The text is joined as it stands, so "003" and "3" name different frames, unlike in
    // byIndicesHelper.
    for (const std::string& s : indices) {
        auto frame = _sprite->frames->getByName(prefix + s + postfix);
        if (frame != nullptr) result.push_back(getFrameIndex(frame));
    }
}

void FeAnimationController::byIndicesHelper(std::vector<int32_t>& result, const std::string& prefix,
                                            const std::vector<int32_t>& indices, const std::string& postfix) {
    for (int32_t index : indices) {
        int32_t found = findSpriteFrame(prefix, index, postfix);
        if (found != -1) result.push_back(found);
    }
}

void FeAnimationController::findByPrefix(std::vector<std::shared_ptr<FeFrame>>& result,
                                         const std::string& prefix) {
    for (const auto& frame : _sprite->frames->frames)
        if (frame != nullptr && !frame->name.empty() && startsWith(frame->name, prefix))
            result.push_back(frame);
}

void FeAnimationController::byPrefixHelper(std::vector<int32_t>& result,
                                           std::vector<std::shared_ptr<FeFrame>>& found,
                                           const std::string& prefix) {
    if (found.empty()) return;
    const std::string& first = found[0]->name;
    // The postfix is taken to begin at the first dot after the prefix: for "walk12.png" with
    // prefix "walk" the dot is at 6, so its length is 10 - 6 = 4. The length found for the first
    // frame serves for the whole sort.
    size_t dot = first.find('.', prefix.size());
    size_t postfixLength = dot == std::string::npos ? 0 : first.size() - dot;
    auto prefixLength = static_cast<int32_t>(prefix.size());
    // A stable sort leaves frames that compare equal in sheet order.
    std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        return FeFrame::sortByName(a, b, prefixLength, static_cast<int32_t>(postfixLength)) < 0;
    });
    for (const auto& frame : found)
        result.push_back(getFrameIndex(frame));
}

void FeAnimationController::addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                                       int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!hasFrames()) return;
    auto list = std::make_shared<std::vector<int32_t>>();
    byNamesHelper(*list, frameNames);
    // The indices come from the sprite's own frames, so the list goes to store without the range
    // check in add.
    store(name, list, frameRate, looped, flipX, flipY);
}

void FeAnimationController::appendByNames(const std::string& name,
                                          const std::vector<std::string>& frameNames) {
    auto anim = getByName(name);
    if (anim == nullptr || !hasFrames()) return;
    byNamesHelper(*anim->_frames, frameNames);
}

void FeAnimationController::addByStringIndices(const std::string& name, const std::string& prefix,
                                               const std::vector<std::string>& indices,
                                               const std::string& postfix, int32_t frameRate, bool looped,
                                               bool flipX, bool flipY) {
    if (!hasFrames()) return;
    auto list = std::make_shared<std::vector<int32_t>>();
    byStringIndicesHelper(*list, prefix, indices, postfix);
    store(name, list, frameRate, looped, flipX, flipY);
}

void FeAnimationController::appendByStringIndices(const std::string& name, const std::string& prefix,
                                                  const std::vector<std::string>& indices,
                                                  const std::string& postfix) {
    auto anim = getByName(name);
    if (anim == nullptr || !hasFrames()) return;
    byStringIndicesHelper(*anim->_frames, prefix, indices, postfix);
}

void FeAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                         const std::vector<int32_t>& indices, const std::string& postfix,
                                         int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!hasFrames()) return;
    auto list = std::make_shared<std::vector<int32_t>>();
    byIndicesHelper(*list, prefix, indices, postfix);
    store(name, list, frameRate, looped, flipX, flipY);
}

void FeAnimationController::appendByIndices(const std::string& name, const std::string& prefix,
                                            const std::vector<int32_t>& indices, const std::string& postfix) {
    auto anim = getByName(name);
    if (anim == nullptr || !hasFrames()) return;
    byIndicesHelper(*anim->_frames, prefix, indices, postfix);
}

// Looks for a name made of prefix, a number and postfix and returns the position of the first
// match, or -1. The number is compared by value, so index 3 matches "walk3.png" as well as
// "walk0003.png".
int32_t FeAnimationController::findSpriteFrame(const std::string& prefix, int32_t index,
                                               const std::string& postfix) {
    if (!hasFrames()) return -1;
    const auto& list = _sprite->frames->frames;
    // numFrames is raised to at least 0 before the cast, as a negative value would become a huge
    // size_t and lift the limit.
    size_t count = std::min(list.size(), static_cast<size_t>(std::max(_sprite->numFrames, 0)));
    for (size_t i = 0; i < count; ++i) {
        const auto& frame = list[i];
        if (frame == nullptr || frame->name.empty()) continue;
        const std::string& n = frame->name;
        // The length test catches a prefix and postfix that overlap: "abc" starts with "ab" and
        // ends with "bc", yet 3 - 2 - 2 would wrap round in the substr below.
        if (!startsWith(n, prefix) || !endsWith(n, postfix) || n.size() < prefix.size() + postfix.size())
            continue;
        int64_t value = 0;
        if (readInteger(n.substr(prefix.size(), n.size() - prefix.size() - postfix.size()), value) &&
            value == index)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void FeAnimationController::addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate,
                                        bool looped, bool flipX, bool flipY) {
    if (!hasFrames()) return;
    std::vector<std::shared_ptr<FeFrame>> found;
    findByPrefix(found, prefix);
    auto list = std::make_shared<std::vector<int32_t>>();
    byPrefixHelper(*list, found, prefix);
    store(name, list, frameRate, looped, flipX, flipY);
}

void FeAnimationController::appendByPrefix(const std::string& name, const std::string& prefix) {
    auto anim = getByName(name);
    if (anim == nullptr || !hasFrames()) return;
    std::vector<std::shared_ptr<FeFrame>> found;
    findByPrefix(found, prefix);
    // Only the newly found frames are sorted among themselves; they follow whatever the list
    // already holds.
    byPrefixHelper(*anim->_frames, found, prefix);
}

void FeAnimationController::play(const std::string& name, bool Force, bool Reversed, int32_t Frame) {
    if (name.empty()) {
        if (_curAnim != nullptr) _curAnim->stop();
        _curAnim = nullptr;
        return;
    }
    auto found = _animations.find(name);
    if (found == _animations.end() || found->second == nullptr) return;
    // These stay false when nothing was current or the same name plays again, so a flipped
    // animation then marks the sprite dirty on each play.
    bool oldFlipX = false, oldFlipY = false;
    if (_curAnim != nullptr && _curAnim->name != name) {
        oldFlipX = _curAnim->flipX;
        oldFlipY = _curAnim->flipY;
        // Stopping marks the old animation finished, so a later play of it starts anew instead of
        // resuming.
        _curAnim->stop();
    }
    // Made current before play, because set_curIndex passes a frame on only for the controller's
    // current animation.
    _curAnim = found->second;
    // Held for the flip test below, since callbacks run inside play and may clear _curAnim.
    std::shared_ptr<FeAnimation> current = _curAnim;
    current->play(Force, Reversed, Frame);
    if ((current->flipX != oldFlipX || current->flipY != oldFlipY) && _sprite != nullptr)
        _sprite->dirty = true;
}

void FeAnimationController::reset() {
    if (_curAnim != nullptr) _curAnim->reset();
}

void FeAnimationController::finish() {
    if (_curAnim != nullptr) _curAnim->finish();
}

void FeAnimationController::stop() {
    if (_curAnim != nullptr) _curAnim->stop();
}

void FeAnimationController::pause() {
    if (_curAnim != nullptr) _curAnim->pause();
}

void FeAnimationController::resume() {
    if (_curAnim != nullptr) _curAnim->resume();
}

void FeAnimationController::reverse() {
    if (_curAnim != nullptr) _curAnim->reverse();
}

std::shared_ptr<FeAnimation> FeAnimationController::getByName(const std::string& name) {
    auto found = _animations.find(name);
    return found == _animations.end() ? nullptr : found->second;
}

void FeAnimationController::randomFrame() {
    // Left in place, a running animation would overwrite the chosen frame at its next step.
    if (_curAnim != nullptr) _curAnim->stop();
    _curAnim = nullptr;
    int32_t count = get_frames();
    int32_t index = count > 1 && FeG::random != nullptr ? FeG::random->_int(0, count - 1) : 0;
    set_frameIndex(index);
}

void FeAnimationController::fireCallback() {
    if (!callback) return;
    // The copy keeps the function alive while it runs, even if it assigns a new callback. For an
    // animation with frames {4, 5, 6} at position 1 it receives the name, 1 and 5.
    Callback call = callback;
    call(_curAnim != nullptr ? _curAnim->name : std::string(),
         _curAnim != nullptr ? _curAnim->curFrame : frameIndex, frameIndex);
}

void FeAnimationController::fireFinishCallback(const std::string& name) {
    if (!finishCallback) return;
    FinishCallback call = finishCallback;
    call(name);
}

int32_t FeAnimationController::set_frameIndex(int32_t index) {
    if (!hasFrames()) return frameIndex;
    int32_t count = _sprite->numFrames;
    // Without frames there is nothing to divide by and nothing to show.
    if (count <= 0) return frameIndex;
    // Wraps an index past the end: with eight frames, 9 shows frame 1.
    index = index % count;
    _sprite->set_frame(_sprite->frames->getByIndex(index));
    // Stored before the callback so that it reads the new index; the callback runs even when the
    // index is the one already shown.
    frameIndex = index;
    fireCallback();
    return frameIndex;
}

std::string FeAnimationController::get_frameName() {
    return _sprite != nullptr && _sprite->frame != nullptr ? _sprite->frame->name : std::string();
}

std::string FeAnimationController::set_frameName(const std::string& name) {
    if (!hasFrames()) return name;
    // Looked up before anything stops, so an unknown name leaves the current animation running.
    auto found = _sprite->frames->framesHash.find(name);
    if (found == _sprite->frames->framesHash.end()) return name;
    if (_curAnim != nullptr) _curAnim->stop();
    _curAnim = nullptr;
    if (found->second != nullptr) set_frameIndex(getFrameIndex(found->second));
    return name;
}

std::string FeAnimationController::get_name() {
    return _curAnim != nullptr ? _curAnim->name : std::string();
}

std::string FeAnimationController::set_name(const std::string& name) {
    play(name);
    return name;
}

std::shared_ptr<FeAnimation> FeAnimationController::set_curAnim(const std::shared_ptr<FeAnimation>& anim) {
    // Setting the animation that is already current neither stops nor restarts it.
    if (anim != _curAnim) {
        if (_curAnim != nullptr) _curAnim->stop();
        if (anim != nullptr) anim->play();
    }
    _curAnim = anim;
    return anim;
}

bool FeAnimationController::get_paused() {
    return _curAnim != nullptr && _curAnim->paused;
}

bool FeAnimationController::set_paused(bool value) {
    if (_curAnim != nullptr) {
        if (value)
            _curAnim->pause();
        else
            _curAnim->paused = false;
    }
    return value;
}

bool FeAnimationController::get_finished() {
    return _curAnim == nullptr || _curAnim->finished;
}

bool FeAnimationController::set_finished(bool value) {
    // Only true acts; setting false does not start the animation again.
    if (value && _curAnim != nullptr) _curAnim->finish();
    return value;
}

int32_t FeAnimationController::get_frames() {
    return _sprite != nullptr ? _sprite->numFrames : 0;
}

int32_t FeAnimationController::getFrameIndex(const std::shared_ptr<FeFrame>& frame) {
    if (!hasFrames()) return -1;
    return _sprite->frames->getFrameIndex(frame);
}

} // namespace feather
