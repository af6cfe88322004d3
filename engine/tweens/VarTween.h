#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
    virtual std::shared_ptr<VarTween> tween(const FeFieldRegistry::Target& Object,
                                            const nlohmann::ordered_json& Properties, double Duration);
    virtual void initializeVars();

private:
    // The update of any frame, the first and the last of a run among them.
    void updateInFull(double elapsed);
    void bindFields();
    void unbindFields();
};

// Inline: the tween manager runs it without a call for the plain field tweens that are nearly all it walks.
[[gnu::always_inline]] inline void VarTween::update(double elapsed) {
    // Nearly every frame of a field tween: started, past its delay before and after this frame, short of
    // its end and with no update function. Such a frame only eases the new clock and writes the fields,
    // which is all the full update below does for it; any other frame takes the full update.
    double delay = startDelay;
    if (executions > 0) [[unlikely]]
        delay = loopDelay;
    const double now = _secondsSinceStart + elapsed;
    if (!(_fieldsBound && _running && _secondsSinceStart >= delay && now >= delay && now < delay + duration &&
          !onUpdate)) [[unlikely]] {
        updateInFull(elapsed);
        return;
    }
    _secondsSinceStart = now;
    // The full update's clock, max(now - delay, 0), without the max: now is past the delay here.
    double eased = (now - delay) / duration;
    if (ease) eased = ease(eased);
    if (backward) [[unlikely]]
        eased = 1 - eased;
    scale = eased;
    if (_boundCount == 1) [[likely]] {
        _firstBound.write(eased);
    } else if (_boundCount > 1) {
        _firstBound.write(eased);
        for (const BoundField& bound : _moreBound)
            bound.write(scale);
    }
}

} // namespace feather
