#pragma once
#include <string>

#include "engine/input/FeKeyManager.h"

namespace feather {

class FeKeyboard : public FeKeyManager {
public:
    FeKeyboard() = default;

    // True for the names of the engine's keyboard keys ("X", "SPACE", "LEFT", "ENTER", ...), the
    // texts that key maps hold.
    static bool isKeyName(const std::string& name);
};

} // namespace feather
