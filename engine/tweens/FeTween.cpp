/*
 * Keeps a tween's clock, run state and chain, and decides what follows when a run ends. The inline
 * step turns the clock into scale and raises finished; finish then counts the run, calls
 * onComplete and, by the tween's kind, ends it or sets it off again. Both cancel and finish end a
 * tween through onEnd, which starts the next chained tween and hands it the rest of the chain. A
 * tween refers to its manager weakly, so that reference is locked before use and the work goes on
 * without it when it is gone.
 */
#include "engine/tweens/FeTween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/FeBasic.h"
#include "engine/core/base/FeError.h"
#include "engine/core/base/FeStatics.h"
#include "engine/tweens/FeTweenManager.h"
#include "engine/tweens/NumTween.h"

namespace feather {

std::shared_ptr<FeTweenManager> FeTween::globalManager;
// The static outlives a teardown, so without this entry tweens of a later boot in the same process
// would fall back on the old manager.
const FeStatics::Entry tweenManagerReset{FeStatics::Stage::Shared, [] { FeTween::globalManager.reset(); }};

FeTween::FeTween(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager) {
    configure(std::move(Options), Manager);
}

// The fields go back to their defaults before configure runs, because set_startDelay reads
// executions, duration and startDelay: a leftover execution count would make it skip setting the
// clock and _delayToUse.
void FeTween::renew(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager) {
    _bound = false;
    _boundHeld = false;
    setOneFieldFrames(false);
    _boundRaw = nullptr;
    _boundObject.reset();
    active = false;
    finished = false;
    backward = false;
    _running = false;
    _waitingForRestart = false;
    type = ONESHOT;
    executions = 0;
    duration = 0;
    scale = 0;
    startDelay = 0;
    loopDelay = 0;
    _secondsSinceStart = 0;
    _delayToUse = 0;
    _chainedTweens = nullptr;
    configure(std::move(Options), Manager);
}

// From the constructor the virtual setters called here resolve to FeTween's own versions; from
// renew they reach a subclass's override, if there is one.
void FeTween::configure(std::optional<FeTweenOptions> Options,
                        const std::shared_ptr<FeTweenManager>& Manager) {
    FeTweenOptions options = resolveTweenOptions(std::move(Options));
    set_type(options.type.value_or(0));
    onStart = std::move(options.onStart);
    onUpdate = std::move(options.onUpdate);
    onComplete = std::move(options.onComplete);
    ease = std::move(options.ease);
    // setDelays without its result: the tween has no owner to share yet.
    set_startDelay(options.startDelay.value_or(0));
    set_loopDelay(options.loopDelay);
    // With neither an argument nor a global manager the reference stays empty, and later locks
    // give null.
    manager = Manager != nullptr ? Manager : globalManager;
}

// Only a missing type is filled in here. An explicit 0 passes through and becomes ONESHOT in
// set_type.
FeTweenOptions FeTween::resolveTweenOptions(std::optional<FeTweenOptions> Options) {
    FeTweenOptions options = Options.value_or(FeTweenOptions{});
    if (!options.type) options.type = ONESHOT;
    return options;
}

// A null object unbinds the tween. A new binding starts as not held, so boundObjectGone checks the
// weak reference before it reads the raw pointer, until the tween's kind calls holdBoundObject.
std::shared_ptr<FeTween> FeTween::bindTo(const std::shared_ptr<FeBasic>& Object) {
    _boundObject = Object;
    _boundRaw = Object.get();
    _bound = Object != nullptr;
    _boundHeld = false;
    setOneFieldFrames(false);
    return shared_from_this();
}

// Drops functions, chain and manager reference only: it neither clears active nor takes the tween
// off a manager's list.
void FeTween::destroy() {
    ease = nullptr;
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    manager.reset();
    _chainedTweens = nullptr;
}

std::shared_ptr<FeTween> FeTween::then(const std::shared_ptr<FeTween>& Tween) {
    return addChainedTween(Tween);
}

// The pause is a number tween from 0 to 0 that takes its place in the chain, so what is chained
// after it starts when it ends. It needs the global manager, whichever manager this tween has.
std::shared_ptr<FeTween> FeTween::wait(double Seconds) {
    return addChainedTween(global().num(0, 0, Seconds));
}

// Returns this tween, not the added one, so a.then(b).then(c) puts both b and c on a's list; b
// receives c when a ends. The added tween is stopped first, since doNextTween starts only an
// inactive one.
std::shared_ptr<FeTween> FeTween::addChainedTween(const std::shared_ptr<FeTween>& Tween) {
    if (Tween == nullptr) return shared_from_this();
    Tween->setVarsOnEnd();
    // A destroyed tween has no manager to leave; it joins the chain all the same.
    if (std::shared_ptr<FeTweenManager> owner = Tween->manager.lock()) owner->remove(Tween, false);
    if (_chainedTweens == nullptr) _chainedTweens = std::make_shared<std::vector<std::shared_ptr<FeTween>>>();
    _chainedTweens->push_back(Tween);
    return shared_from_this();
}

// Leaves the ending to finish: the last step only raises finished. With a start delay of 0.5, a
// duration of 2 and the clock at 1.5, a first run without ease has scale 0.5.
void FeTween::update(double elapsed) {
    step(elapsed);
}

void FeTween::began() {
    // Set before the callback, so that an update made from within onStart does not call it a
    // second time.
    _running = true;
    if (onStart) {
        FeTweenCallback callback = onStart;
        callback(shared_from_this());
    }
}

void FeTween::updated() {
    // The copy keeps the function alive while it runs, even if it replaces or clears onUpdate.
    // step has already checked that there is one.
    FeTweenCallback callback = onUpdate;
    callback(shared_from_this());
}

// Clearing _running makes onStart fire again for every run, loops included. A duration of 0 leaves
// the tween inactive, which also keeps step from dividing by it.
std::shared_ptr<FeTween> FeTween::start() {
    _secondsSinceStart = 0;
    _waitingForRestart = false;
    _delayToUse = executions > 0 ? loopDelay : startDelay;
    if (duration == 0) {
        set_active(false);
        return shared_from_this();
    }
    set_active(true);
    _running = false;
    finished = false;
    return shared_from_this();
}

// Does not call onComplete or count an execution, but the chain still moves on to its next tween.
void FeTween::cancel() {
    std::shared_ptr<FeTween> self = shared_from_this();
    onEnd();
    if (std::shared_ptr<FeTweenManager> owner = manager.lock()) owner->remove(self, true);
}

void FeTween::finish() {
    // Keeps the tween alive to the end of this function, even if the callback or the manager lets
    // go of the last other share.
    std::shared_ptr<FeTween> self = shared_from_this();
    executions++;
    if (onComplete) {
        FeTweenCallback callback = onComplete;
        callback(self);
    }
    // Read after the callback, so a type set there already decides how this run ends. BACKWARD is
    // only a direction and is masked out.
    std::int32_t kind = type & ~BACKWARD;
    if (kind == PERSIST || kind == ONESHOT) {
        // The chain moves on before the manager removes this tween, because doNextTween still
        // needs this tween's manager to add the next one.
        onEnd();
        _secondsSinceStart = duration + startDelay;
        if (kind == ONESHOT)
            if (std::shared_ptr<FeTweenManager> owner = manager.lock()) owner->remove(self, true);
    } else if (kind == LOOPING || kind == PINGPONG) {
        // The overshoot past the end carries into scale: with delay 0.5, duration 2 and the clock
        // at 2.7, the clock becomes 0.7 and scale 0.1. For an active tween restart then puts the
        // clock itself to 0.
        _secondsSinceStart = std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse;
        scale = std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
        if (ease && scale > 0 && scale < 1) scale = ease(scale);
        // Each run flips the direction, and a backward run mirrors the scale: 0.1 becomes 0.9 when
        // there is no ease.
        if (kind == PINGPONG) {
            backward = !backward;
            if (backward) scale = 1 - scale;
        }
        restart();
    } else {
        // A kind that names no single way to go on (looping and ping-pong at once, say) would stay
        // finished and complete again every frame; it stops like a persistent tween instead.
        onEnd();
        _secondsSinceStart = duration + startDelay;
    }
}

void FeTween::onEnd() {
    setVarsOnEnd();
    processTweenChain();
}

void FeTween::setVarsOnEnd() {
    set_active(false);
    _running = false;
    finished = true;
}

void FeTween::processTweenChain() {
    if (_chainedTweens == nullptr || _chainedTweens->empty()) return;
    std::shared_ptr<FeTween> next = _chainedTweens->front();
    // Taken off first, so the list handed on holds only what follows. This tween lets go of the
    // list last, since doNextTween passes it on and the next tween may now share it.
    _chainedTweens->erase(_chainedTweens->begin());
    doNextTween(next);
    _chainedTweens = nullptr;
}

void FeTween::doNextTween(const std::shared_ptr<FeTween>& Tween) {
    if (!Tween->active) {
        Tween->start();
        if (std::shared_ptr<FeTweenManager> owner = manager.lock()) owner->add(Tween, false);
    }
    // Handed over even if the tween was already running, so the rest of the chain is not lost.
    Tween->setChain(_chainedTweens);
}

void FeTween::setChain(const std::shared_ptr<std::vector<std::shared_ptr<FeTween>>>& Chain) {
    if (Chain == nullptr) return;
    if (_chainedTweens == nullptr) {
        _chainedTweens = Chain;
        return;
    }
    // The tween's own chain comes before the inherited one: if a holds b and c, and b holds d,
    // then b goes on with d and c. Joining into a new list leaves both sources unchanged.
    auto joined = std::make_shared<std::vector<std::shared_ptr<FeTween>>>(*_chainedTweens);
    joined->insert(joined->end(), Chain->begin(), Chain->end());
    _chainedTweens = joined;
}

// An inactive tween, such as one cancelled or paused by its own onComplete, is only marked;
// set_active(true) starts it later.
void FeTween::restart() {
    if (active)
        start();
    else
        _waitingForRestart = true;
}

// A missing delay becomes 0; it does not keep the current value.
std::shared_ptr<FeTween> FeTween::setDelays(std::optional<double> StartDelay,
                                            std::optional<double> LoopDelay) {
    set_startDelay(StartDelay.value_or(0));
    set_loopDelay(LoopDelay.value_or(0));
    return shared_from_this();
}

double FeTween::set_startDelay(double Seconds) {
    double d = std::abs(Seconds);
    // The start delay governs only until the first run has completed, so later changes leave the
    // clock alone.
    if (executions == 0) {
        _secondsSinceStart = duration * get_percent() + std::max(d - startDelay, 0.0);
        _delayToUse = d;
    }
    return startDelay = d;
}

double FeTween::set_loopDelay(std::optional<double> Seconds) {
    double d = std::abs(Seconds.value_or(0));
    // The counterpart of set_startDelay: the loop delay counts only once a run has completed.
    if (executions > 0) {
        _secondsSinceStart = duration * get_percent() + std::max(d - loopDelay, 0.0);
        _delayToUse = d;
    }
    return loopDelay = d;
}

double FeTween::get_percent() {
    // Before the first start the duration is 0; the clock so computed means nothing and start resets it.
    if (duration == 0) return 0;
    // Linear progress, before ease and direction; 0 during the delay, and not capped at 1.
    return std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
}

// Moves only the clock; scale follows at the next update. With duration 2 and delay 0.5, a value
// of 0.25 sets the clock to 1.
double FeTween::set_percent(double Value) {
    _secondsSinceStart = duration * Value + _delayToUse;
    return Value;
}

std::int32_t FeTween::set_type(std::int32_t Value) {
    // A direction alone names no kind, so BACKWARD (16) becomes PERSIST with BACKWARD (17).
    if (Value == 0)
        Value = ONESHOT;
    else if (Value == BACKWARD)
        Value = PERSIST | BACKWARD;
    backward = (Value & BACKWARD) > 0;
    return type = Value;
}

bool FeTween::set_active(bool Value) {
    active = Value;
    // This does not recurse without end: start clears the mark before it calls set_active, and an
    // inactive tween is only marked again.
    if (_waitingForRestart) restart();
    return Value;
}

// The static factories below and wait go through here, so they throw until a global manager
// exists.
FeTweenManager& FeTween::global() {
    if (globalManager == nullptr) throw Error("FeTween: the tween manager has not been created");
    return *globalManager;
}

std::shared_ptr<VarTween> FeTween::tween(const FeFieldRegistry::Target& Object,
                                         const nlohmann::ordered_json& Values, double Duration,
                                         std::optional<FeTweenOptions> Options) {
    return global().tween(Object, Values, Duration, std::move(Options));
}

std::shared_ptr<NumTween> FeTween::num(double FromValue, double ToValue, double Duration,
                                       std::optional<FeTweenOptions> Options,
                                       std::function<void(double)> TweenFunction) {
    return global().num(FromValue, ToValue, Duration, std::move(Options), std::move(TweenFunction));
}

std::shared_ptr<AngleTween> FeTween::angle(const std::shared_ptr<FeObject>& Sprite, double FromAngle,
                                           double ToAngle, double Duration,
                                           std::optional<FeTweenOptions> Options) {
    return global().angle(Sprite, FromAngle, ToAngle, Duration, std::move(Options));
}

// The duration comes before the two colours, unlike in num and angle, where it follows the values.
std::shared_ptr<ColorTween> FeTween::color(const std::shared_ptr<FeObject>& Sprite, double Duration,
                                           std::uint32_t FromColor, std::uint32_t ToColor,
                                           std::optional<FeTweenOptions> Options) {
    return global().color(Sprite, Duration, FromColor, ToColor, std::move(Options));
}

std::shared_ptr<LinearMotion> FeTween::linearMotion(const std::shared_ptr<FeObject>& Object, double FromX,
                                                    double FromY, double ToX, double ToY,
                                                    double DurationOrSpeed, bool UseDuration,
                                                    std::optional<FeTweenOptions> Options) {
    return global().linearMotion(Object, FromX, FromY, ToX, ToY, DurationOrSpeed, UseDuration,
                                 std::move(Options));
}

std::shared_ptr<QuadMotion> FeTween::quadMotion(const std::shared_ptr<FeObject>& Object, double FromX,
                                                double FromY, double ControlX, double ControlY, double ToX,
                                                double ToY, double DurationOrSpeed, bool UseDuration,
                                                std::optional<FeTweenOptions> Options) {
    return global().quadMotion(Object, FromX, FromY, ControlX, ControlY, ToX, ToY, DurationOrSpeed,
                               UseDuration, std::move(Options));
}

std::shared_ptr<CubicMotion> FeTween::cubicMotion(const std::shared_ptr<FeObject>& Object, double FromX,
                                                  double FromY, double aX, double aY, double bX, double bY,
                                                  double ToX, double ToY, double Duration,
                                                  std::optional<FeTweenOptions> Options) {
    return global().cubicMotion(Object, FromX, FromY, aX, aY, bX, bY, ToX, ToY, Duration, std::move(Options));
}

std::shared_ptr<CircularMotion> FeTween::circularMotion(const std::shared_ptr<FeObject>& Object,
                                                        double CenterX, double CenterY, double Radius,
                                                        double Angle, bool Clockwise, double DurationOrSpeed,
                                                        bool UseDuration,
                                                        std::optional<FeTweenOptions> Options) {
    return global().circularMotion(Object, CenterX, CenterY, Radius, Angle, Clockwise, DurationOrSpeed,
                                   UseDuration, std::move(Options));
}

// The points are passed on as a raw pointer, neither copied nor checked for null here.
std::shared_ptr<LinearPath> FeTween::linearPath(const std::shared_ptr<FeObject>& Object,
                                                const std::vector<FePoint*>* Points, double DurationOrSpeed,
                                                bool UseDuration, std::optional<FeTweenOptions> Options) {
    return global().linearPath(Object, Points, DurationOrSpeed, UseDuration, std::move(Options));
}

std::shared_ptr<QuadPath> FeTween::quadPath(const std::shared_ptr<FeObject>& Object,
                                            const std::vector<FePoint*>* Points, double DurationOrSpeed,
                                            bool UseDuration, std::optional<FeTweenOptions> Options) {
    return global().quadPath(Object, Points, DurationOrSpeed, UseDuration, std::move(Options));
}

} // namespace feather
