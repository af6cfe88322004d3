#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/FeBasic.h"
#include "engine/tweens/FeFieldRegistry.h"
#include "engine/tweens/FeTweenOptions.h"

namespace feather {

class FeTween;
class FeObject;
class FePoint;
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

// Updates the active tweens once per frame, then finishes those whose run ended, and makes tweens of
// every kind. A plugin: it lives for the whole run and destroys all its tweens at every state switch.
class FeTweenManager : public FeBasic {
public:
    FeTweenManager();
    ~FeTweenManager() override;

    std::vector<std::shared_ptr<FeTween>> _tweens;

    void update(double elapsed) override;
    void destroy() override;

    // No test for duplicates; a missing tween is handed back and nothing happens.
    std::shared_ptr<FeTween> addTween(const std::shared_ptr<FeTween>& Tween, bool Start = false);
    template <class T> std::shared_ptr<T> add(const std::shared_ptr<T>& Tween, bool Start = false) {
        addTween(Tween, Start);
        return Tween;
    }
    // Deactivates (and by default destroys) the tween even when it is not in the list; the last tween
    // takes its place in the list.
    virtual std::shared_ptr<FeTween> remove(const std::shared_ptr<FeTween>& Tween, bool Destroy = true);
    // Removes and destroys every tween without calling any of its functions.
    virtual void clear();
    // Drives every tween that neither loops nor ping-pongs past its end; they finish on the next update.
    virtual void completeAll();
    virtual void forEach(const std::function<void(const std::shared_ptr<FeTween>&)>& Function);

    std::shared_ptr<VarTween> tween(const FeFieldRegistry::Target& Object,
                                    const nlohmann::ordered_json& Values, double Duration = 1,
                                    std::optional<FeTweenOptions> Options = std::nullopt);
    std::shared_ptr<NumTween> num(double FromValue, double ToValue, double Duration = 1,
                                  std::optional<FeTweenOptions> Options = std::nullopt,
                                  std::function<void(double)> TweenFunction = nullptr);
    std::shared_ptr<AngleTween> angle(const std::shared_ptr<FeObject>& Sprite, double FromAngle,
                                      double ToAngle, double Duration = 1,
                                      std::optional<FeTweenOptions> Options = std::nullopt);
    std::shared_ptr<ColorTween> color(const std::shared_ptr<FeObject>& Sprite, double Duration,
                                      std::uint32_t FromColor, std::uint32_t ToColor,
                                      std::optional<FeTweenOptions> Options = std::nullopt);
    std::shared_ptr<LinearMotion> linearMotion(const std::shared_ptr<FeObject>& Object, double FromX,
                                               double FromY, double ToX, double ToY,
                                               double DurationOrSpeed = 1, bool UseDuration = true,
                                               std::optional<FeTweenOptions> Options = std::nullopt);
    std::shared_ptr<QuadMotion> quadMotion(const std::shared_ptr<FeObject>& Object, double FromX,
                                           double FromY, double ControlX, double ControlY, double ToX,
                                           double ToY, double DurationOrSpeed = 1, bool UseDuration = true,
                                           std::optional<FeTweenOptions> Options = std::nullopt);
    std::shared_ptr<CubicMotion> cubicMotion(const std::shared_ptr<FeObject>& Object, double FromX,
                                             double FromY, double aX, double aY, double bX, double bY,
                                             double ToX, double ToY, double Duration = 1,
                                             std::optional<FeTweenOptions> Options = std::nullopt);
    std::shared_ptr<CircularMotion> circularMotion(const std::shared_ptr<FeObject>& Object, double CenterX,
                                                   double CenterY, double Radius, double Angle,
                                                   bool Clockwise, double DurationOrSpeed = 1,
                                                   bool UseDuration = true,
                                                   std::optional<FeTweenOptions> Options = std::nullopt);
    // Points are copied; a missing list adds none.
    std::shared_ptr<LinearPath> linearPath(const std::shared_ptr<FeObject>& Object,
                                           const std::vector<FePoint*>* Points, double DurationOrSpeed = 1,
                                           bool UseDuration = true,
                                           std::optional<FeTweenOptions> Options = std::nullopt);
    std::shared_ptr<QuadPath> quadPath(const std::shared_ptr<FeObject>& Object,
                                       const std::vector<FePoint*>* Points, double DurationOrSpeed = 1,
                                       bool UseDuration = true,
                                       std::optional<FeTweenOptions> Options = std::nullopt);

private:
    // The tweens that ended within one update, kept for its room only: empty between updates. Borrowed:
    // while an update walks, a tween leaving the list is kept alive in _released.
    std::vector<FeTween*> _ended;
    // The tweens taken off the list while an update walks it (by their own functions or by others'),
    // kept alive until the outermost update ends so that the walk may go on borrowing them instead of
    // sharing each one. Keeps its room between updates.
    std::vector<std::shared_ptr<FeTween>> _released;
    // How many updates of this manager are running (a tween's function may update it again).
    int _walking = 0;
    bool _listening = false;
    void stopListening();
    void unlist(const FeTween* Tween);
    void endWalk();
    // Takes the tween at that place, whose object went, off the list and destroys it.
    void endWithItsObject(std::size_t at);
    // Updates the active tweens in list order, adding those whose run ended to `ended`.
    template <bool AskAhead> void walkTweens(double elapsed, std::vector<FeTween*>& ended);
    // The step of the walk at that place for any tween but a plain frame of a plain field tween; gives
    // the place of the next step.
    [[gnu::noinline]] std::size_t walkStep(std::size_t i, double elapsed, std::vector<FeTween*>& ended);
};

} // namespace feather
