#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class BitmapData;
}

namespace feather {

// A button's default picture, cut into its frames.
class FeTypedButton {
public:
    static constexpr const char* DEFAULT_GRAPHIC = "feather/images/ui/button.png";
    static constexpr std::int32_t FRAME_WIDTH = 80;
    static constexpr std::int32_t FRAME_HEIGHT = 20;

    FeTypedButton() = default;
    virtual ~FeTypedButton() = default;

    // Loads the built-in button picture, animated in frames of 80 by 20 pixels.
    virtual void loadDefaultGraphic();

    std::shared_ptr<platform::BitmapData> graphic;
    std::string graphicKey;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    std::int32_t numFrames = 0;
};

} // namespace feather
