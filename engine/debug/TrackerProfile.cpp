/*
 * Turns a profile's two optional lists into bracketed, comma-separated text and passes them on as
 * labelled values for the engine's debug string.
 */
#include "engine/debug/TrackerProfile.h"

#include "engine/math/FeStringUtil.h"
#include "engine/math/LabelValuePair.h"

namespace feather {

namespace {

template <class T, class Text> FeDebugValue listText(const std::optional<std::vector<T>>& list, Text text) {
    // A missing list stays null while an empty one gives "[]", so the two can be told apart.
    if (!list) return nullptr;
    std::string joined = "[";
    for (std::size_t i = 0; i < list->size(); ++i)
        joined += (i > 0 ? "," : "") + text((*list)[i]);
    return joined + "]";
}

} // namespace

std::string TrackerProfile::toString() const {
    return FeStringUtil::getDebugString(
        {LabelValuePair::weak("variables", listText(variables, [](const std::string& s) { return s; })),
         LabelValuePair::weak("extensions", listText(extensions, [](const FeBasicClass& c) {
                                  // A class without a type, or without a known name, reads "null".
                                  const auto name =
                                      c.type() ? FeStringUtil::classNameOf(*c.type()) : std::nullopt;
                                  return name.value_or("null");
                              }))});
}

} // namespace feather
