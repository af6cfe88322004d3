#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace game {

// What a player can ask for through a key map.
enum class Action : std::uint8_t {
    ACTION1,
    ACTION2,
    ACTION2B,
    ACTION2C,
    ACTION3,
    LEFT,
    RIGHT,
    UP,
    DOWN,
    ESCAPE,
    ADD_YELLOW_BOT,
    ADD_PINK_BOT,
    START,
    BACK,
};
inline constexpr std::size_t ACTION_COUNT = static_cast<std::size_t>(Action::BACK) + 1;

// Which key stands for each action. The registry lists its maps by key name; the names are resolved to
// key codes once, when the map is made, so reading the keys in a frame looks nothing up by name.
class KeyMap {
public:
    struct Entry {
        Action action;
        std::string_view keyName;
    };

    KeyMap(std::initializer_list<Entry> entries);

    // The entries in the order the map was made.
    const std::vector<Entry>& entries() const { return _entries; }
    bool has(Action action) const;
    // The action's key code; FeKey::NONE when the map has no entry for it or its name names no key.
    int key(Action action) const;

    // Whether the key of any of the actions is in `status` (an FeInputStatus) on the keyboard; false
    // for actions without a key and while there is no keyboard.
    bool any(std::initializer_list<Action> actions, int status) const;
    bool pressed(Action action) const;
    bool justPressed(Action action) const;
    bool justReleased(Action action) const;

private:
    std::vector<Entry> _entries;
    std::array<int, ACTION_COUNT> _keys;
};

} // namespace game
