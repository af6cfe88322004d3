#pragma once
#include <memory>
#include <string>

namespace platform {
class Sound;
}

namespace feather {

class FeAssets {
public:
    static inline const std::string FONT_DEFAULT = "Nokia Cellphone FC Small";
    static inline const std::string FONT_DEBUGGER = "Monsterrat";

    // Id without extension; ".ogg" is appended.
    static std::shared_ptr<platform::Sound> getSound(const std::string& Id);
};

} // namespace feather
