#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/objects/FeObject.h"
#include "engine/tweens/FeFieldRegistry.h"
#include "engine/tweens/FeTween.h"

namespace feather {

// Moves named numeric fields of an object from their values at the start of the first run to the
// targets of a record, through the object's named accessors (FeFieldRegistry).
class VarTween : public FeTween {
    // What a frame reads of the tween's own comes first, next to what it reads of every tween.
private:
    // A field of _propertyInfos bound to _object, found again after tween() binds an object: its setter
    // (none for a read-only field or a name the object lacks) beside its start and range, so that a
    // frame reads one record per field.
    struct BoundField {
        void* object = nullptr;
        const FeFieldRegistry::Setter* set = nullptr;
        double startValue = 0;
        double range = 0;
        void write(double scale) const {
            if (set != nullptr) (*set)(object, startValue + range * scale);
        }
    };
    // Nearly every field tween moves one field: the first is kept in the tween itself, the rest beside.
    BoundField _firstBound;
    std::size_t _boundCount = 0;
    // Whether the fields are bound for the object of the last tween(): each field's start and range then
    // stay as they are for the tween's life.
    bool _fieldsBound = false;
    // Whether they are bound and are one field with a setter: a frame then makes that one write.
    bool _oneField = false;
    // The frame of such a tween; `Checked` when the manager has already found it running forwards.
    template <bool Checked> void frameOfOneField(double elapsed, FeFieldRegistry::Setter::Known setter);
    // Whether this frame of such a tween only eases the new clock and writes the field.
    template <bool Checked> bool plainFrame(double elapsed) const;
    // That frame's work, once it is known to be one.
    template <bool Checked> void writePlainFrame(double elapsed, FeFieldRegistry::Setter::Known setter);
    std::vector<BoundField> _moreBound;

public:
    struct PropertyInfo {
        std::string name;
        double startValue = 0;
        double range = 0;
    };

    explicit VarTween(std::optional<FeTweenOptions> Options = std::nullopt,
                      const std::shared_ptr<FeTweenManager>& Manager = nullptr);

    FeFieldRegistry::Target _object;
    std::optional<nlohmann::ordered_json> _properties;
    std::vector<PropertyInfo> _propertyInfos;

    void destroy() override;
    void update(double elapsed) override;
    // A frame of a tween whose fields are bound as one field with a setter, which the manager runs
    // inline for a plain field tween (oneFieldFrames).
    void oneFieldFrame(double elapsed);
    // The same for a tween the manager found running forwards (FeTween::forwardOneField), whose setter
    // it read with the flags.
    void forwardOneFieldFrame(double elapsed, std::uint8_t Setter);
    // Such a tween's frame when it is a plain one, which can neither end the tween nor call any of its
    // functions: true once done. Any other frame is left untouched, for forwardOneFieldFrame.
    bool plainForwardFrame(double elapsed, std::uint8_t Setter);
    virtual std::shared_ptr<VarTween> tween(const FeFieldRegistry::Target& Object,
                                            const nlohmann::ordered_json& Properties, double Duration);
    virtual void initializeVars();

private:
    // The update of any frame, the first and the last of a run among them.
    void updateInFull(double elapsed);
    void bindFields();
    void unbindFields();
};

// Inline: the tween manager runs these without a call for the plain field tweens that are nearly all it
// walks.
template <bool Checked> [[gnu::always_inline]] inline bool VarTween::plainFrame(double elapsed) const {
    // Nearly every frame of such a tween: started, past its delay before and after this frame, short of
    // its end and with no update function. It only eases the new clock and writes the field, which is all
    // the full update does for it; any other frame takes the full update. (A clock that is not a number
    // fails the tests and takes it too.)
    const double delay = executions > 0 ? loopDelay : startDelay;
    const double sinceStart = _secondsSinceStart, now = sinceStart + elapsed;
    // Tested together, with one branch: the test costs less than the branches would.
    return (Checked || _running) & !onUpdate & (std::min(sinceStart, now) >= delay) &
           (now < delay + duration);
}

template <bool Checked>
[[gnu::always_inline]] inline void VarTween::writePlainFrame(double elapsed,
                                                             FeFieldRegistry::Setter::Known setter) {
    const double delay = executions > 0 ? loopDelay : startDelay;
    const double now = _secondsSinceStart + elapsed;
    _secondsSinceStart = now;
    // The full update's clock, max(now - delay, 0), without the max: now is past the delay here.
    double eased = ease.orLinear((now - delay) / duration);
    if (!Checked && backward) [[unlikely]]
        eased = 1 - eased;
    scale = eased;
    const double value = _firstBound.startValue + _firstBound.range * eased;
    // Needed by tween_frame_100: a position, which most field tweens move, is written through its setter
    // in place rather than by a call through the registry's.
    switch (setter) {
    case FeFieldRegistry::Setter::Known::OBJECT_X:
        static_cast<FeObject*>(_firstBound.object)->set_x(value);
        break;
    case FeFieldRegistry::Setter::Known::OBJECT_Y:
        static_cast<FeObject*>(_firstBound.object)->set_y(value);
        break;
    default:
        (*_firstBound.set)(_firstBound.object, value);
    }
}

template <bool Checked>
[[gnu::always_inline]] inline void VarTween::frameOfOneField(double elapsed,
                                                             FeFieldRegistry::Setter::Known setter) {
    if (!plainFrame<Checked>(elapsed)) [[unlikely]] {
        updateInFull(elapsed);
        return;
    }
    writePlainFrame<Checked>(elapsed, setter);
}

[[gnu::always_inline]] inline void VarTween::oneFieldFrame(double elapsed) {
    frameOfOneField<false>(elapsed, _firstBound.set->known());
}

[[gnu::always_inline]] inline void VarTween::forwardOneFieldFrame(double elapsed, std::uint8_t Setter) {
    frameOfOneField<true>(elapsed, static_cast<FeFieldRegistry::Setter::Known>(Setter));
}

[[gnu::always_inline]] inline bool VarTween::plainForwardFrame(double elapsed, std::uint8_t Setter) {
    if (!plainFrame<true>(elapsed)) [[unlikely]]
        return false;
    writePlainFrame<true>(elapsed, static_cast<FeFieldRegistry::Setter::Known>(Setter));
    return true;
}

} // namespace feather
