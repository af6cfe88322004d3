#pragma once
#include <memory>
#include <string>

namespace platform {
class Graphics;
class Sound;
} // namespace platform

namespace feather {

class FeAssets {
public:
    static inline const std::string FONT_DEFAULT = "Nokia Cellphone FC Small";
    static inline const std::string FONT_DEBUGGER = "Monsterrat";

    // Id without extension; ".ogg" is appended.
    static std::shared_ptr<platform::Sound> getSound(const std::string& Id);
    // The engine's logo as filled polygons inside a 100 by 100 box at the origin.
    static void drawLogo(platform::Graphics& graphics);
};

} // namespace feather
