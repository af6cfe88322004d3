/*
 * Converts layout values to and from their names and indexes through one name table, and throws on
 * a name or index outside it.
 */
#include "engine/debug/FeDebuggerLayout.h"

#include <array>

#include "engine/core/base/FeError.h"

namespace feather {

namespace {
// A name's position is its enumerator's value, so both lists must change together: 3 is TOP in
// each.
constexpr std::array<const char*, 6> NAMES = {"STANDARD", "MICRO", "BIG", "TOP", "LEFT", "RIGHT"};
}

std::string toString(FeDebuggerLayout layout) {
    // A value cast from outside the range prints as "?" and does not read past the table.
    const auto index = static_cast<std::size_t>(layout);
    return std::string("FeDebuggerLayout.") + (index < NAMES.size() ? NAMES[index] : "?");
}

FeDebuggerLayout feDebuggerLayoutFromName(const std::string& name) {
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (name == NAMES[i]) return static_cast<FeDebuggerLayout>(i);
    throw Error("No such constructor " + name);
}

FeDebuggerLayout feDebuggerLayoutFromIndex(int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= NAMES.size())
        throw Error("No such constructor of index " + std::to_string(index));
    return static_cast<FeDebuggerLayout>(index);
}

} // namespace feather
