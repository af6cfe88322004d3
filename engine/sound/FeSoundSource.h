#pragma once
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace platform {
class Sound;
}

namespace feather {

// A class of platform sounds (a built-in clip): made without arguments each time it is loaded.
struct FeSoundClass {
    std::function<std::shared_ptr<platform::Sound>()> create;
};

// Wherever a sound is loaded: nothing, an asset id, a platform sound or a class of platform sounds.
using FeSoundSource =
    std::variant<std::monostate, std::string, std::shared_ptr<platform::Sound>, FeSoundClass>;

} // namespace feather
