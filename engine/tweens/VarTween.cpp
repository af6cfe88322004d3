#include "engine/tweens/VarTween.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/core/base/FeError.h"

namespace feather {

VarTween::VarTween(std::optional<FeTweenOptions> Options, const std::shared_ptr<FeTweenManager>& Manager)
    : FeTween(std::move(Options), Manager) {}

void VarTween::destroy() {
    FeTween::destroy();
    // The object may be freed from now on: the bound check goes back to asking whether it was.
    holdBoundObject(false);
    _object = {};
    _properties.reset();
    unbindFields();
}

void VarTween::update(double elapsed) {
    if (_oneField)
        oneFieldFrame(elapsed);
    else
        updateInFull(elapsed);
}

void VarTween::updateInFull(double elapsed) {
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

std::shared_ptr<VarTween> VarTween::tween(const FeFieldRegistry::Target& Object,
                                          const nlohmann::ordered_json& Properties, double Duration) {
    _object = Object;
    bindTo(Object.basic());
    holdBoundObject(true); // _object keeps it
    unbindFields();        // the records stay, the object they write to may change
    _properties = Properties;
    duration = Duration;
    start();
    return std::static_pointer_cast<VarTween>(shared_from_this());
}

void VarTween::bindFields() {
    unbindFields();
    for (const PropertyInfo& info : _propertyInfos) {
        BoundField bound{nullptr, nullptr, info.startValue, info.range};
        if (std::optional<FeFieldRegistry::Field> field = _object.field(info.name)) {
            bound.object = field->target();
            bound.set = field->setter();
        }
        if (_boundCount == 0)
            _firstBound = bound;
        else
            _moreBound.push_back(bound);
        ++_boundCount;
    }
    _fieldsBound = true;
    _oneField = _boundCount == 1 && _firstBound.set != nullptr;
    // A kind made from this one may update otherwise: the manager calls its own update.
    setOneFieldFrames(_oneField && typeid(*this) == typeid(VarTween),
                      _oneField ? static_cast<std::uint8_t>(_firstBound.set->known()) : 0);
}

void VarTween::unbindFields() {
    _firstBound = {};
    _moreBound.clear();
    _boundCount = 0;
    _fieldsBound = false;
    _oneField = false;
    setOneFieldFrames(false);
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
