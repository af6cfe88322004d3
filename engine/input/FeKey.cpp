/*
 * Builds the key name and code lookups from the key table macro. The ordered list comes first, and
 * both maps are filled from it on first use and then kept, so a key added to the table reaches all
 * three.
 */
#include "engine/input/FeKey.h"

namespace feather {

const std::vector<std::pair<std::string, int>>& FeKey::entries() {
    static const std::vector<std::pair<std::string, int>> table = {
#define FE_KEY_ENTRY(name, code) {#name, code},
        FE_KEY_TABLE(FE_KEY_ENTRY)
#undef FE_KEY_ENTRY
    };
    return table;
}

const std::map<std::string, int>& FeKey::fromStringMap() {
    static const std::map<std::string, int> map(entries().begin(), entries().end());
    return map;
}

const std::map<int, std::string>& FeKey::toStringMap() {
    static const std::map<int, std::string> map = [] {
        std::map<int, std::string> m;
        for (const auto& [name, code] : entries())
            m.emplace(code, name);
        return m;
    }();
    return map;
}

int FeKey::fromString(const std::string& s) {
    std::string upper = s;
    // Byte-wise on purpose: names are ASCII, and other bytes must not be changed by a locale.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto& map = fromStringMap();
    auto it = map.find(upper);
    return it == map.end() ? NONE : it->second;
}

std::optional<std::string> FeKey::toString(int code) {
    const auto& map = toStringMap();
    auto it = map.find(code);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

} // namespace feather
