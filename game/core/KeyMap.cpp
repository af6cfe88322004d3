/*
 * Resolves key names to codes at construction, then answers key state queries through any, which
 * asks the current keyboard.
 */
#include "game/core/KeyMap.h"

#include <string>

#include "engine/core/base/FeG.h"
#include "engine/input/FeInputStatus.h"
#include "engine/input/FeKey.h"
#include "engine/input/FeKeyboard.h"

namespace game {

// Entries keep views of their names, so the text must outlive the map. When an action is listed
// twice, the later key wins.
KeyMap::KeyMap(std::initializer_list<Entry> entries) : _entries(entries) {
    _keys.fill(feather::FeKey::NONE);
    for (const Entry& entry : _entries)
        _keys[static_cast<std::size_t>(entry.action)] =
            feather::FeKey::fromString(std::string(entry.keyName));
}

// Searches the entries, not the codes: an action whose name matches no key still counts.
bool KeyMap::has(Action action) const {
    for (const Entry& entry : _entries)
        if (entry.action == action) return true;
    return false;
}

int KeyMap::key(Action action) const {
    // The array is sized from Action::BACK, which must stay the last enumerator.
    return _keys[static_cast<std::size_t>(action)];
}

bool KeyMap::any(std::initializer_list<Action> actions, int status) const {
    auto* keys = feather::FeG::keys.get();
    if (keys == nullptr) return false;
    for (Action action : actions)
        if (keys->checkStatus(key(action), status)) return true;
    return false;
}

bool KeyMap::pressed(Action action) const {
    return any({action}, feather::FeInputStatus::PRESSED);
}

bool KeyMap::justPressed(Action action) const {
    return any({action}, feather::FeInputStatus::JUST_PRESSED);
}

bool KeyMap::justReleased(Action action) const {
    return any({action}, feather::FeInputStatus::JUST_RELEASED);
}

} // namespace game
