#include "engine/input/FeKeyboard.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace feather {

namespace {
constexpr std::string_view KEY_NAMES[] = {
    "A",        "B",           "C",        "D",         "E",     "F",     "G",      "H",         "I",
    "J",        "K",           "L",        "M",         "N",     "O",     "P",      "Q",         "R",
    "S",        "T",           "U",        "V",         "W",     "X",     "Y",      "Z",         "ZERO",
    "ONE",      "TWO",         "THREE",    "FOUR",      "FIVE",  "SIX",   "SEVEN",  "EIGHT",     "NINE",
    "F1",       "F2",          "F3",       "F4",        "F5",    "F6",    "F7",     "F8",        "F9",
    "F10",      "F11",         "F12",      "ESCAPE",    "MINUS", "PLUS",  "DELETE", "BACKSPACE", "LBRACKET",
    "RBRACKET", "BACKSLASH",   "CAPSLOCK", "SEMICOLON", "QUOTE", "ENTER", "SHIFT",  "COMMA",     "PERIOD",
    "SLASH",    "GRAVEACCENT", "CONTROL",  "ALT",       "SPACE", "UP",    "DOWN",   "LEFT",      "RIGHT",
    "TAB"};
} // namespace

bool FeKeyboard::isKeyName(const std::string& name) {
    return std::find(std::begin(KEY_NAMES), std::end(KEY_NAMES), std::string_view(name)) !=
           std::end(KEY_NAMES);
}

} // namespace feather
