/*
 * Recycles label and value pairs for debug text: weak draws one from the shared pool and fills it,
 * put hands it back.
 */
#include "engine/math/LabelValuePair.h"

#include "engine/math/FePool.h"

namespace feather {

FePool<LabelValuePair>& LabelValuePair::_pool() {
    return FePool<LabelValuePair>::instance();
}

LabelValuePair* LabelValuePair::weak(const std::string& label, FeDebugValue value) {
    return _pool().get()->create(label, std::move(value));
}

LabelValuePair* LabelValuePair::create(const std::string& label, FeDebugValue value) {
    this->label = label;
    this->value = std::move(value);
    return this;
}

void LabelValuePair::put() {
    _pool().put(this);
}

void LabelValuePair::destroy() {
    label.clear();
    // A default value puts the variant in its empty state, for which isNull is true.
    value = FeDebugValue();
}

void LabelValuePair::_debugPoison(bool poison) {
    feDebugPoisonFields(label, value, poison);
}

} // namespace feather
