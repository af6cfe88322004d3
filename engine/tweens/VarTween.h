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
    void bindFields();
    void unbindFields();
};

// Inline: the tween manager runs it without a call for the plain field tweens that are nearly all it walks.
[[gnu::always_inline]] inline void VarTween::update(double elapsed) {
    if (_secondsSinceStart < (executions > 0 ? loopDelay : startDelay)) {
        step(elapsed);
        return;
    }
    if (!_fieldsBound) {
        // The start values are read when the first run begins, once the start delay has passed.
        if (_propertyInfos.empty()) initializeVars();
        step(elapsed);
        bindFields();
    } else {
        step(elapsed);
    }
    if (_boundCount == 0) return;
    _firstBound.write(scale);
    if (_boundCount > 1)
        for (const BoundField& bound : _moreBound)
            bound.write(scale);
}

} // namespace feather
