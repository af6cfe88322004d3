#include "engine/tweens/VarTween.h"

#include <cmath>
#include <limits>

#include "engine/core/FeError.h"

namespace feather {

VarTween::VarTween(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager)
    : FeTween(std::move(Options), Manager) {}

void VarTween::destroy() {
    FeTween::destroy();
    _object = {};
    _properties.reset();
    _bound.clear();
}

std::shared_ptr<VarTween> VarTween::tween(const FeFieldRegistry::Target& Object,
                                          const nlohmann::ordered_json& Properties, double Duration) {
    _object = Object;
    bindTo(Object.basic());
    _bound.clear(); // the records stay, the object they write to may change
    _properties = Properties;
    duration = Duration;
    start();
    return std::static_pointer_cast<VarTween>(shared_from_this());
}

void VarTween::update(double elapsed) {
    double delay = executions > 0 ? loopDelay : startDelay;
    if (_secondsSinceStart < delay) {
        FeTween::update(elapsed);
        return;
    }
    if (_propertyInfos.empty()) initializeVars();
    FeTween::update(elapsed);
    if (_bound.size() != _propertyInfos.size()) {
        _bound.clear();
        for (const PropertyInfo& info : _propertyInfos)
            _bound.push_back({_object.field(info.name), info.startValue, info.range});
    }
    for (const BoundField& bound : _bound)
        if (bound.field) bound.field->set(bound.startValue + bound.range * scale);
}

void VarTween::initializeVars() {
    if (!_properties || _properties->is_null() || _properties->is_number() || _properties->is_boolean())
        throw Error("Unsupported properties container - use an object containing key/value pairs.");
    if (!_properties->is_object()) return; // a text or a list has no named entries
    for (auto entry = _properties->begin(); entry != _properties->end(); ++entry) {
        const std::string& name = entry.key();
        std::optional<FeFieldRegistry::Field> field = _object.field(name);
        std::optional<double> value = field ? field->get() : std::nullopt;
        if (!value) throw Error("The Object does not have the property \"" + name + "\"");
        if (std::isnan(*value)) throw Error("The property \"" + name + "\" is not numeric.");
        double target = entry->is_number() ? entry->get<double>() : std::numeric_limits<double>::quiet_NaN();
        _propertyInfos.push_back({name, *value, target - *value});
    }
}

} // namespace feather
