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
    // The fields of _propertyInfos bound to _object, found again after tween() binds an object, each
    // beside its start and range so that a frame reads one record per field.
    struct BoundField {
        std::optional<FeFieldRegistry::Field> field;
        double startValue = 0;
        double range = 0;
    };
    std::vector<BoundField> _bound;
};

} // namespace feather
