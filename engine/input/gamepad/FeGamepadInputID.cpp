/*
 * Builds the lookup maps between input names and ids from the header's table macro and converts
 * single values through them. The id-to-name map is filled from the name-to-id map, so the two
 * cannot drift apart.
 */
#include "engine/input/gamepad/FeGamepadInputID.h"

namespace feather {

const std::map<std::string, int>& FeGamepadInputID::fromStringMap() {
    static const std::map<std::string, int> map = {
#define FE_GAMEPAD_INPUT_ENTRY(name, value) {#name, value},
        FE_GAMEPAD_INPUT_TABLE(FE_GAMEPAD_INPUT_ENTRY)
#undef FE_GAMEPAD_INPUT_ENTRY
    };
    return map;
}

const std::map<int, std::string>& FeGamepadInputID::toStringMap() {
    static const std::map<int, std::string> map = [] {
        std::map<int, std::string> m;
        // Names arrive in alphabetical order and emplace keeps the first entry, so if two names
        // ever shared an id, the alphabetically first would win.
        for (const auto& [name, id] : fromStringMap())
            m.emplace(id, name);
        return m;
    }();
    return map;
}

int FeGamepadInputID::fromString(const std::string& s) {
    std::string upper = s;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto it = fromStringMap().find(upper);
    return it == fromStringMap().end() ? NONE : it->second;
}

std::optional<std::string> FeGamepadInputID::toString(int id) {
    auto it = toStringMap().find(id);
    if (it == toStringMap().end()) return std::nullopt;
    return it->second;
}

} // namespace feather
