#include "engine/tweens/FeTweenManager.h"

#include <limits>

#include "engine/core/base/FeG.h"
#include "engine/core/base/SignalFrontEnd.h"
#include "engine/math/FePoint.h"
#include "engine/tweens/AngleTween.h"
#include "engine/tweens/CircularMotion.h"
#include "engine/tweens/ColorTween.h"
#include "engine/tweens/CubicMotion.h"
#include "engine/tweens/FeTween.h"
#include "engine/tweens/LinearMotion.h"
#include "engine/tweens/LinearPath.h"
#include "engine/tweens/NumTween.h"
#include "engine/tweens/QuadMotion.h"
#include "engine/tweens/QuadPath.h"
#include "engine/tweens/VarTween.h"

namespace feather {

FeTweenManager::FeTweenManager() {
    set_visible(false);
    if (FeG::signals != nullptr && FeG::signals->stateSwitched != nullptr) {
        FeG::signals->stateSwitched->add({this, &FeTweenManager::clear});
        _listening = true;
    }
}

FeTweenManager::~FeTweenManager() {
    // The signal holds this object only as an observer: it must never outlive the registration.
    stopListening();
}

void FeTweenManager::stopListening() {
    if (_listening && FeG::signals != nullptr && FeG::signals->stateSwitched != nullptr)
        FeG::signals->stateSwitched->detach({this, &FeTweenManager::clear});
    _listening = false;
}

namespace {
// Needed by tween_frame_1000 (2.92 without, 1.71 with).
// The list leads from one tween to the next through pointers the processor cannot guess: the walk asks
// for the lines a frame reads of a tween a few places ahead while it works on this one.
constexpr std::size_t kPrefetchAhead = 4;
// A shorter list stays in the nearest caches from frame to frame, where asking ahead only costs its
// instructions (tween_frame_100).
constexpr std::size_t kPrefetchFrom = 256;
void prefetchTween(const FeTween* tween) {
    if (tween == nullptr) return;
    const char* at = reinterpret_cast<const char*>(&tween->onUpdate);
    for (std::size_t line = 0; line < FeTween::kFrameLines; ++line)
        __builtin_prefetch(at + line * 64);
}
} // namespace

void FeTweenManager::endWithItsObject(std::size_t at) {
    std::shared_ptr<FeTween> gone = _tweens[at];
    remove(gone, true);
}

template <bool AskAhead> void FeTweenManager::walkTweens(double elapsed, std::vector<FeTween*>& ended) {
    std::size_t i = 0;
    // The length read anew before each step, as the place past the list's end.
    while (_tweens.begin() + static_cast<std::ptrdiff_t>(i) < _tweens.end()) {
        // Borrowed: a tween taken off the list during the walk waits in _released until it ends.
        FeTween* tween = _tweens[i].get();
        if (AskAhead && i + kPrefetchAhead < _tweens.size()) prefetchTween(_tweens[i + kPrefetchAhead].get());
        // Needed by tween_frame_100 and _1000.
        // Nearly every tween is a plain field tween moving one field of the object it holds, running
        // forwards: its flags say so at once, of its object only the destroyed flag is asked, and nearly
        // every frame of it only eases its clock and writes the field. Such a frame runs here without a
        // call through the tween's table, can neither end the tween nor call a function, and goes straight
        // on to the next tween; any other step takes walkStep.
        if (tween != nullptr && tween->forwardOneField() && !tween->heldObjectDestroyed() &&
            static_cast<VarTween*>(tween)->plainForwardFrame(elapsed, tween->oneFieldSetter())) [[likely]] {
            ++i;
            continue;
        }
        i = walkStep(i, elapsed, ended);
    }
}

std::size_t FeTweenManager::walkStep(std::size_t i, double elapsed, std::vector<FeTween*>& ended) {
    FeTween* tween = _tweens[i].get();
    if (tween == nullptr) return i + 1;
    if (tween->forwardOneField()) {
        if (tween->heldObjectDestroyed()) {
            // The last tween moves into this place, and is walked next.
            endWithItsObject(i);
            return i;
        }
        static_cast<VarTween*>(tween)->forwardOneFieldFrame(elapsed, tween->oneFieldSetter());
    } else {
        if (!tween->active) return i + 1;
        const bool oneField = tween->oneFieldFrames();
        if (oneField ? tween->heldObjectDestroyed() : tween->boundObjectGone()) {
            endWithItsObject(i);
            return i;
        }
        if (oneField)
            static_cast<VarTween*>(tween)->oneFieldFrame(elapsed);
        else
            tween->update(elapsed);
    }
    if (tween->finished) ended.push_back(tween);
    return i + 1;
}

void FeTweenManager::update(double elapsed) {
    // Ends the walk however the update leaves, a throwing tween included.
    struct Walk {
        FeTweenManager& manager;
        explicit Walk(FeTweenManager& m) : manager(m) { ++manager._walking; }
        ~Walk() { manager.endWalk(); }
    } walk(*this);
    // The list keeps its room from frame to frame; a tween's function that updates this manager again
    // finds it taken and starts a list of its own.
    std::vector<FeTween*> ended = std::move(_ended);
    ended.clear();
    // No more tweens end in one frame, or leave the list during its walk, than the list holds: their
    // lists take that room as soon as the list has grown, not in a later frame where more end at once.
    if (ended.capacity() < _tweens.capacity()) ended.reserve(_tweens.capacity());
    if (_released.capacity() < _tweens.capacity()) _released.reserve(_tweens.capacity());
    if (_tweens.size() >= kPrefetchFrom)
        walkTweens<true>(elapsed, ended);
    else
        walkTweens<false>(elapsed, ended);
    for (std::size_t k = 0; k < ended.size(); ++k) {
        // A function that finished before may have destroyed this tween's object.
        if (ended[k]->boundObjectGone())
            remove(ended[k]->shared_from_this(), true);
        else
            ended[k]->finish();
    }
    ended.clear();
    if (ended.capacity() > _ended.capacity()) _ended = std::move(ended);
}

void FeTweenManager::endWalk() {
    if (--_walking > 0 || _released.empty()) return;
    // Taken out first: a tween freed here may reach this manager from its destructor.
    std::vector<std::shared_ptr<FeTween>> released = std::move(_released);
    released.clear();
    if (released.capacity() > _released.capacity()) _released = std::move(released);
}

void FeTweenManager::unlist(const FeTween* Tween) {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        if (_tweens[i].get() == Tween) {
            if (_walking > 0) _released.push_back(std::move(_tweens[i]));
            _tweens[i] = std::move(_tweens.back());
            _tweens.pop_back();
            return;
        }
    }
}

std::shared_ptr<FeTween> FeTweenManager::addTween(const std::shared_ptr<FeTween>& Tween, bool Start) {
    if (Tween == nullptr) return nullptr;
    _tweens.push_back(Tween);
    if (Start) Tween->start();
    return Tween;
}

std::shared_ptr<FeTween> FeTweenManager::remove(const std::shared_ptr<FeTween>& Tween, bool Destroy) {
    if (Tween == nullptr) return nullptr;
    Tween->set_active(false);
    if (Destroy) Tween->destroy();
    unlist(Tween.get());
    return Tween;
}

void FeTweenManager::clear() {
    while (!_tweens.empty()) {
        std::shared_ptr<FeTween> first = _tweens.front();
        remove(first, true);
    }
}

void FeTweenManager::completeAll() {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        std::shared_ptr<FeTween> tween = _tweens[i];
        if (tween != nullptr && tween->active && (tween->type & (FeTween::LOOPING | FeTween::PINGPONG)) == 0)
            tween->update(std::numeric_limits<double>::max());
    }
}

void FeTweenManager::forEach(const std::function<void(const std::shared_ptr<FeTween>&)>& Function) {
    // A missing function fails as any call of a missing function does (std::bad_function_call).
    for (std::size_t i = 0; i < _tweens.size(); ++i)
        Function(_tweens[i]);
}

void FeTweenManager::destroy() {
    FeBasic::destroy();
    stopListening();
}

namespace {
std::shared_ptr<FeTweenManager> selfOf(FeTweenManager* manager) {
    return std::static_pointer_cast<FeTweenManager>(manager->shared_from_this());
}
} // namespace

std::shared_ptr<VarTween> FeTweenManager::tween(const FeFieldRegistry::Target& Object,
                                                const nlohmann::ordered_json& Values, double Duration,
                                                std::optional<FeTweenOptions> Options) {
    auto made = std::make_shared<VarTween>(std::move(Options), selfOf(this));
    made->tween(Object, Values, Duration);
    return add(made);
}

std::shared_ptr<NumTween> FeTweenManager::num(double FromValue, double ToValue, double Duration,
                                              std::optional<FeTweenOptions> Options,
                                              std::function<void(double)> TweenFunction) {
    auto made = std::make_shared<NumTween>(std::move(Options), selfOf(this));
    made->tween(FromValue, ToValue, Duration, std::move(TweenFunction));
    return add(made);
}

std::shared_ptr<AngleTween> FeTweenManager::angle(const std::shared_ptr<FeObject>& Sprite, double FromAngle,
                                                  double ToAngle, double Duration,
                                                  std::optional<FeTweenOptions> Options) {
    auto made = std::make_shared<AngleTween>(std::move(Options), selfOf(this));
    made->tween(FromAngle, ToAngle, Duration, Sprite);
    return add(made);
}

std::shared_ptr<ColorTween> FeTweenManager::color(const std::shared_ptr<FeObject>& Sprite, double Duration,
                                                  std::uint32_t FromColor, std::uint32_t ToColor,
                                                  std::optional<FeTweenOptions> Options) {
    auto made = std::make_shared<ColorTween>(std::move(Options), selfOf(this));
    made->tween(Duration, FromColor, ToColor, Sprite);
    return add(made);
}

std::shared_ptr<LinearMotion> FeTweenManager::linearMotion(const std::shared_ptr<FeObject>& Object,
                                                           double FromX, double FromY, double ToX, double ToY,
                                                           double DurationOrSpeed, bool UseDuration,
                                                           std::optional<FeTweenOptions> Options) {
    auto made = std::make_shared<LinearMotion>(std::move(Options), selfOf(this));
    made->setObject(Object);
    made->setMotion(FromX, FromY, ToX, ToY, DurationOrSpeed, UseDuration);
    return add(made);
}

std::shared_ptr<QuadMotion> FeTweenManager::quadMotion(const std::shared_ptr<FeObject>& Object, double FromX,
                                                       double FromY, double ControlX, double ControlY,
                                                       double ToX, double ToY, double DurationOrSpeed,
                                                       bool UseDuration,
                                                       std::optional<FeTweenOptions> Options) {
    auto made = std::make_shared<QuadMotion>(std::move(Options), selfOf(this));
    made->setObject(Object);
    made->setMotion(FromX, FromY, ControlX, ControlY, ToX, ToY, DurationOrSpeed, UseDuration);
    return add(made);
}

std::shared_ptr<CubicMotion> FeTweenManager::cubicMotion(const std::shared_ptr<FeObject>& Object,
                                                         double FromX, double FromY, double aX, double aY,
                                                         double bX, double bY, double ToX, double ToY,
                                                         double Duration,
                                                         std::optional<FeTweenOptions> Options) {
    auto made = std::make_shared<CubicMotion>(std::move(Options), selfOf(this));
    made->setObject(Object);
    made->setMotion(FromX, FromY, aX, aY, bX, bY, ToX, ToY, Duration);
    return add(made);
}

std::shared_ptr<CircularMotion> FeTweenManager::circularMotion(const std::shared_ptr<FeObject>& Object,
                                                               double CenterX, double CenterY, double Radius,
                                                               double Angle, bool Clockwise,
                                                               double DurationOrSpeed, bool UseDuration,
                                                               std::optional<FeTweenOptions> Options) {
    auto made = std::make_shared<CircularMotion>(std::move(Options), selfOf(this));
    made->setObject(Object);
    made->setMotion(CenterX, CenterY, Radius, Angle, Clockwise, DurationOrSpeed, UseDuration);
    return add(made);
}

namespace {

// The two path factories differ only in the path they make.
template <class Path>
std::shared_ptr<Path> makePath(std::shared_ptr<Path> made, const std::shared_ptr<FeObject>& Object,
                               const std::vector<FePoint*>* Points, double DurationOrSpeed,
                               bool UseDuration) {
    if (Points != nullptr)
        for (FePoint* point : *Points)
            made->addPoint(point->x, point->y);
    made->setObject(Object);
    made->setMotion(DurationOrSpeed, UseDuration);
    return made;
}

} // namespace

std::shared_ptr<LinearPath> FeTweenManager::linearPath(const std::shared_ptr<FeObject>& Object,
                                                       const std::vector<FePoint*>* Points,
                                                       double DurationOrSpeed, bool UseDuration,
                                                       std::optional<FeTweenOptions> Options) {
    return add(makePath(std::make_shared<LinearPath>(std::move(Options), selfOf(this)), Object, Points,
                        DurationOrSpeed, UseDuration));
}

std::shared_ptr<QuadPath> FeTweenManager::quadPath(const std::shared_ptr<FeObject>& Object,
                                                   const std::vector<FePoint*>* Points,
                                                   double DurationOrSpeed, bool UseDuration,
                                                   std::optional<FeTweenOptions> Options) {
    return add(makePath(std::make_shared<QuadPath>(std::move(Options), selfOf(this)), Object, Points,
                        DurationOrSpeed, UseDuration));
}

} // namespace feather
