#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/FeBasic.h"
#include "engine/core/base/IFeDestroyable.h"
#include "engine/tweens/FeFieldRegistry.h"
#include "engine/tweens/FeTweenOptions.h"

namespace feather {

class FeTweenManager;
class FeBasic;
class FeObject;
class VarTween;
class NumTween;
class AngleTween;
class ColorTween;
class LinearMotion;
class QuadMotion;
class CubicMotion;
class CircularMotion;
class LinearPath;
class QuadPath;
class FePoint;

// The base of every tween: turns the time since its start into the progress `scale`, waits its
// delays, calls its functions and decides by its kind what happens when a run ends. Subclasses turn
// `scale` into an effect after the base update.
class FeTween : public IFeDestroyable, public std::enable_shared_from_this<FeTween> {
public:
    static constexpr std::int32_t PERSIST = 1;
    static constexpr std::int32_t LOOPING = 2;
    static constexpr std::int32_t PINGPONG = 4;
    static constexpr std::int32_t ONESHOT = 8;
    static constexpr std::int32_t BACKWARD = 16;

    // Set by the plugin list at start-up; put back to none by FeG::teardown.
    static std::shared_ptr<FeTweenManager> globalManager;

    explicit FeTween(std::optional<FeTweenOptions> Options = std::nullopt,
                     const std::shared_ptr<FeTweenManager>& Manager = nullptr);
    ~FeTween() override = default;

    // What a frame does not read comes first: the functions called when a run starts or ends, the
    // chain and the owners.
    FeTweenCallback onStart;
    FeTweenCallback onComplete;
    std::int32_t type = ONESHOT;
    bool _waitingForRestart = false;
    double _delayToUse = 0;
    // Weak: the manager owns its tweens, not the other way round.
    std::weak_ptr<FeTweenManager> manager;
    std::shared_ptr<std::vector<std::shared_ptr<FeTween>>> _chainedTweens;

private:
    // The bound object, read only while this has not expired: the engine runs on one thread, so a live
    // weak reference means a live object without taking a share of it.
    std::weak_ptr<FeBasic> _boundObject;

public:
    // What a frame reads of every running tween, from a line of memory of its own on, packed together
    // and followed by what the frame reads of the tween's own kind: the manager walks hundreds of them
    // each frame, and each further line it touches costs more than the work done on it.
    alignas(64) FeTweenCallback onUpdate;
    bool active = false;
    bool finished = false;
    bool backward = false;
    bool _running = false;

private:
    // Whether the tween is bound to an object, and whether the tween itself keeps that object alive (a
    // field tween holds its object), so that only the object's destroyed flag can end it.
    bool _bound = false;
    bool _boundHeld = false;

    // Whether the manager runs the tween's frames inline as a plain field tween's (VarTween) moving one
    // field of the object it holds, which it needs to ask nothing else of: set by VarTween once its
    // field is bound, and only while the tween holds its bound object (see oneFieldFrames). With them,
    // which of the engine's own setters writes the field (a FeFieldRegistry::Setter::Known), else 0.
    bool _oneFieldFrames = false;
    std::uint8_t _oneFieldSetter = 0;

public:
    std::int32_t executions = 0;
    double duration = 0;
    double scale = 0;
    double startDelay = 0;
    double loopDelay = 0;
    double _secondsSinceStart = 0;

private:
    FeBasic* _boundRaw = nullptr;

public:
    FeEaseFunction ease;
    // How many lines of memory from onUpdate on a frame reads (of a field tween, the kind nearly every
    // tween is), for a walk that fetches them ahead.
    static constexpr std::size_t kFrameLines = 3;

    // Puts a tween that is in no manager's list back to what its constructor makes of these options,
    // for a maker that keeps its tweens to run them again instead of making new ones.
    void renew(std::optional<FeTweenOptions> Options = std::nullopt,
               const std::shared_ptr<FeTweenManager>& Manager = nullptr);
    static FeTweenOptions resolveTweenOptions(std::optional<FeTweenOptions> Options);
    // Ties the tween to the object it acts on: once that object is destroyed (or freed) the manager
    // ends the tween without calling any of its functions. Field, motion, angle and colour tweens bind
    // their engine object themselves; a number tween whose function writes to an object is bound by
    // its maker.
    std::shared_ptr<FeTween> bindTo(const std::shared_ptr<FeBasic>& Object);
    // Asked of every running tween each frame.
    bool boundObjectGone() const;
    // Whether the tween is a plain field tween moving one field of the object it holds, whose frames
    // the manager runs inline (VarTween::oneFieldFrame); its bound object is then never freed, and
    // heldObjectDestroyed answers boundObjectGone.
    bool oneFieldFrames() const { return _oneFieldFrames; }
    // Whether the manager may run the tween's frame as a one-field frame going forwards: active, running,
    // not backward, with one-field frames. Tested together, with one branch.
    bool forwardOneField() const { return active & _running & !backward & _oneFieldFrames; }
    // Which of the engine's own setters such a frame writes through (a FeFieldRegistry::Setter::Known).
    std::uint8_t oneFieldSetter() const { return _oneFieldSetter; }
    bool heldObjectDestroyed() const { return _boundRaw->isDestroyed(); }
    void destroy() override;
    virtual std::shared_ptr<FeTween> then(const std::shared_ptr<FeTween>& Tween);
    virtual std::shared_ptr<FeTween> wait(double Seconds);
    virtual std::shared_ptr<FeTween> addChainedTween(const std::shared_ptr<FeTween>& Tween);
    virtual void update(double elapsed);
    virtual std::shared_ptr<FeTween> start();
    virtual void cancel();
    virtual void finish();
    virtual void onEnd();
    virtual void setVarsOnEnd();
    virtual void processTweenChain();
    virtual void doNextTween(const std::shared_ptr<FeTween>& Tween);
    virtual void setChain(const std::shared_ptr<std::vector<std::shared_ptr<FeTween>>>& Chain);
    virtual void restart();
    virtual std::shared_ptr<FeTween> setDelays(std::optional<double> StartDelay,
                                               std::optional<double> LoopDelay);
    virtual double set_startDelay(double Seconds);
    virtual double set_loopDelay(std::optional<double> Seconds);
    virtual double get_percent();
    virtual double set_percent(double Value);
    virtual std::int32_t set_type(std::int32_t Value);
    virtual bool set_active(bool Value);

    // The factories of the global manager.
    static std::shared_ptr<VarTween> tween(const FeFieldRegistry::Target& Object,
                                           const nlohmann::ordered_json& Values, double Duration = 1,
                                           std::optional<FeTweenOptions> Options = std::nullopt);
    static std::shared_ptr<NumTween> num(double FromValue, double ToValue, double Duration = 1,
                                         std::optional<FeTweenOptions> Options = std::nullopt,
                                         std::function<void(double)> TweenFunction = nullptr);
    static std::shared_ptr<AngleTween> angle(const std::shared_ptr<FeObject>& Sprite, double FromAngle,
                                             double ToAngle, double Duration = 1,
                                             std::optional<FeTweenOptions> Options = std::nullopt);
    static std::shared_ptr<ColorTween> color(const std::shared_ptr<FeObject>& Sprite, double Duration,
                                             std::uint32_t FromColor, std::uint32_t ToColor,
                                             std::optional<FeTweenOptions> Options = std::nullopt);
    static std::shared_ptr<LinearMotion> linearMotion(const std::shared_ptr<FeObject>& Object, double FromX,
                                                      double FromY, double ToX, double ToY,
                                                      double DurationOrSpeed = 1, bool UseDuration = true,
                                                      std::optional<FeTweenOptions> Options = std::nullopt);
    static std::shared_ptr<QuadMotion> quadMotion(const std::shared_ptr<FeObject>& Object, double FromX,
                                                  double FromY, double ControlX, double ControlY, double ToX,
                                                  double ToY, double DurationOrSpeed = 1,
                                                  bool UseDuration = true,
                                                  std::optional<FeTweenOptions> Options = std::nullopt);
    static std::shared_ptr<CubicMotion> cubicMotion(const std::shared_ptr<FeObject>& Object, double FromX,
                                                    double FromY, double aX, double aY, double bX, double bY,
                                                    double ToX, double ToY, double Duration = 1,
                                                    std::optional<FeTweenOptions> Options = std::nullopt);
    static std::shared_ptr<CircularMotion>
    circularMotion(const std::shared_ptr<FeObject>& Object, double CenterX, double CenterY, double Radius,
                   double Angle, bool Clockwise, double DurationOrSpeed = 1, bool UseDuration = true,
                   std::optional<FeTweenOptions> Options = std::nullopt);
    static std::shared_ptr<LinearPath> linearPath(const std::shared_ptr<FeObject>& Object,
                                                  const std::vector<FePoint*>* Points,
                                                  double DurationOrSpeed = 1, bool UseDuration = true,
                                                  std::optional<FeTweenOptions> Options = std::nullopt);
    static std::shared_ptr<QuadPath> quadPath(const std::shared_ptr<FeObject>& Object,
                                              const std::vector<FePoint*>* Points, double DurationOrSpeed = 1,
                                              bool UseDuration = true,
                                              std::optional<FeTweenOptions> Options = std::nullopt);

protected:
    // Called by a kind that keeps the object it binds alive for as long as it stays bound to it.
    void holdBoundObject(bool Held) {
        _boundHeld = Held && _bound;
        if (!_boundHeld) setOneFieldFrames(false);
    }
    // Called by VarTween alone, once its fields are bound (or no longer are): on holds only while the
    // tween holds its bound object, and until it binds another.
    void setOneFieldFrames(bool On, std::uint8_t Setter = 0) {
        _oneFieldFrames = On && _bound && _boundHeld;
        _oneFieldSetter = _oneFieldFrames ? Setter : 0;
    }

    // The base update, inline so that a tween kind's own update runs it without a call: turns the
    // clock into `scale` and calls the start and update functions when they are due.
    [[gnu::always_inline]] void step(double elapsed) {
        _secondsSinceStart += elapsed;
        const double delay = executions > 0 ? loopDelay : startDelay;
        if (_secondsSinceStart < delay) return;
        scale = std::max(_secondsSinceStart - delay, 0.0) / duration;
        if (ease) scale = ease(scale);
        if (backward) scale = 1 - scale;
        if (_secondsSinceStart > delay && !_running) began();
        if (_secondsSinceStart >= delay + duration) {
            scale = backward ? 0 : 1;
            finished = true;
        } else if (onUpdate) {
            updated();
        }
    }

private:
    static FeTweenManager& global();
    void configure(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager);
    // The rare parts of step, kept out of line: the tween starts running, and its update function.
    void began();
    void updated();
};

inline bool FeTween::boundObjectGone() const {
    if (!_bound) return false;
    // A held object cannot have been freed: nearly every bound tween is a field tween, which holds it.
    if (_boundHeld) [[likely]]
        return _boundRaw->isDestroyed();
    return _boundObject.expired() || _boundRaw->isDestroyed();
}

} // namespace feather
