#pragma once
#include "engine/math/FeMatrix.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FeRect.h"
#include "engine/objects/FeObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class ColorTransform;
}

namespace feather {

class FeGraphic;

// Stand-in for the sprite until the graphics work replaces it: a picture from the graphic cache, one
// frame covering it, and the fields the text sprite reads and writes. It draws nothing itself.
class FeSprite : public FeObject {
public:
    explicit FeSprite(double X = 0, double Y = 0);
    ~FeSprite() override;

    std::shared_ptr<FeGraphic> graphic;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    FeOwned<FeRect> _flashRect{FeRect::get()};
    std::shared_ptr<FeMatrix> _matrix = std::make_shared<FeMatrix>();
    uint32_t color = 0xFFFFFF;
    std::shared_ptr<platform::ColorTransform> colorTransform;
    bool useColorTransform = false;
    double alpha = 1.0;
    bool dirty = true;

    void destroy() override;
    virtual std::shared_ptr<FeGraphic> set_graphic(const std::shared_ptr<FeGraphic>& Value);
    // A solid picture of that size from the cache (shared under its key unless unique); its one frame
    // becomes current through set_frames.
    virtual FeSprite* makeGraphic(int Width, int Height, uint32_t Color = 0xFFFFFFFFu, bool Unique = false,
                                  std::optional<std::string> Key = std::nullopt);
    // The whole of the graphic becomes the frame: frame size, _flashRect, width and height.
    virtual void set_frames();
    virtual void set_frame();
    virtual void drawFrame(bool Force = false);
    virtual void calcFrame(bool RunOnCpu = false);
    virtual void updateColorTransform();
    virtual uint32_t set_color(uint32_t Color);
    virtual double set_alpha(double Alpha);
};

} // namespace feather
