/*
 * Supplies the key manager with one input per named key and corrects key codes that arrive
 * different from the engine's own. Events pass through resolveKeyCode before the base class looks
 * up their input. record and playback save and restore key states as code and value pairs.
 */
#include "engine/input/FeKeyboard.h"

#include "engine/input/FeKey.h"
#include "engine/input/FeKeyList.h"
#include "platform/input/KeyboardEvent.h"

namespace feather {

FeKeyboard::FeKeyboard()
    : FeKeyManager(
          [](int status, FeKeyManager* manager) { return std::make_shared<FeKeyList>(status, manager); }) {
    for (const auto& [name, code] : FeKey::entries()) {
        // ANY stands for no single key, so it gets no input and looking it up by code finds
        // nothing.
        if (code == FeKey::ANY || code == FeKey::NONE) continue;
        auto input = std::make_shared<FeInput>(code);
        _keyListArray.push_back(input);
        // The same object goes into both containers, so a change found through the map shows in
        // scans of the array.
        _keyListMap[code] = input;
    }
    _nativeCorrection = {
        {"0_64", 45},     {"0_65", 35},     {"0_67", 34},     {"0_69", -1},   {"0_73", 33},   {"0_266", 46},
        {"123_222", 219}, {"125_187", 221}, {"126_233", 192}, {"0_80", 112},  {"0_81", 113},  {"0_82", 114},
        {"0_83", 115},    {"0_84", 116},    {"0_85", 117},    {"0_86", 118},  {"0_87", 119},  {"0_88", 120},
        {"0_89", 121},    {"0_90", 122},    {"48_224", 48},   {"49_38", 49},  {"50_233", 50}, {"51_34", 51},
        {"52_222", 52},   {"53_40", 53},    {"54_189", 54},   {"55_232", 55}, {"56_95", 56},  {"57_231", 57},
        {"48_64", 96},    {"49_65", 97},    {"50_66", 98},    {"51_67", 99},  {"52_68", 100}, {"53_69", 101},
        {"54_70", 102},   {"55_71", 103},   {"56_72", 104},   {"57_73", 105}, {"43_75", 107}, {"45_77", 109},
        {"47_79", 191},   {"46_78", 110},   {"42_74", 106},
    };
}

int FeKeyboard::resolveKeyCode(platform::KeyboardEvent& event) {
    return resolveKeyCode(event.charCode, event.keyCode);
}

int FeKeyboard::resolveKeyCode(int charCode, int keyCode) const {
    // Character 0 with key 80 forms "0_80" and becomes 112, F1, while key 80 with a character not
    // paired in the table stays P. A result of -1 has no input, so that event changes nothing.
    auto it = _nativeCorrection.find(std::to_string(charCode) + "_" + std::to_string(keyCode));
    return it == _nativeCorrection.end() ? keyCode : it->second;
}

std::optional<std::vector<CodeValuePair>> FeKeyboard::record() {
    std::optional<std::vector<CodeValuePair>> result;
    for (const auto& key : _keyListArray) {
        // Just-released keys count as released and are left out, so recorded values are only
        // pressed or just pressed.
        if (key == nullptr || key->get_released()) continue;
        if (!result) result.emplace();
        result->push_back({key->ID, key->current});
    }
    return result;
}

void FeKeyboard::playback(const std::vector<CodeValuePair>& record) {
    const std::size_t n = record.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Writes current without touching last, and keys absent from the record keep their state.
        if (auto key = getKey(record[i].code)) key->current = record[i].value;
    }
}

// Unlike FeKey::fromString this does not change case, so "X" is a key name and "x" is not.
bool FeKeyboard::isKeyName(const std::string& name) {
    const auto& map = FeKey::fromStringMap();
    auto it = map.find(name);
    return it != map.end() && it->second != FeKey::ANY;
}

} // namespace feather
