#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/CodeValuePair.h"
#include "engine/input/FeKeyManager.h"

namespace feather {

// The engine's keyboard: one input per named key, and a table that corrects the key codes some native
// events arrive with, picked by the event's character code and key code together.
class FeKeyboard : public FeKeyManager {
public:
    // "charCode_keyCode" to the code the event stands for.
    std::map<std::string, int> _nativeCorrection;

    FeKeyboard();

    int resolveKeyCode(platform::KeyboardEvent& event) override;
    // The corrected code of a (character, key) pair, as resolveKeyCode works it out.
    int resolveKeyCode(int charCode, int keyCode) const;
    // The keys that are down, or nothing when none is.
    std::optional<std::vector<CodeValuePair>> record();
    // Sets `current` of every listed key directly; codes without a key are skipped.
    void playback(const std::vector<CodeValuePair>& record);

    // True for the names of the engine's keyboard keys ("X", "SPACE", "LEFT", "ENTER", ...), exactly as
    // key maps hold them.
    static bool isKeyName(const std::string& name);
};

} // namespace feather
