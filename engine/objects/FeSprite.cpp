#include "engine/objects/FeSprite.h"

#include "engine/core/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "platform/BitmapData.h"
#include "platform/ColorTransform.h"

#include <algorithm>

namespace feather {

FeSprite::FeSprite(double X, double Y) : FeObject(X, Y) {}

FeSprite::~FeSprite() = default;

void FeSprite::destroy() {
    _flashRect.reset();
    _matrix = nullptr;
    colorTransform = nullptr;
    if (graphic) set_graphic(nullptr);
    FeObject::destroy();
}

std::shared_ptr<FeGraphic> FeSprite::set_graphic(const std::shared_ptr<FeGraphic>& Value) {
    graphic = Value;
    return Value;
}

FeSprite* FeSprite::makeGraphic(int Width, int Height, uint32_t Color, bool Unique,
                                std::optional<std::string> Key) {
    std::string key =
        Key ? *Key : std::to_string(Width) + "x" + std::to_string(Height) + ":" + std::to_string(Color);
    std::shared_ptr<FeGraphic> made = Unique || !FeG::bitmap ? nullptr : FeG::bitmap->get(key);
    if (!made) {
        made = std::make_shared<FeGraphic>(
            key, std::make_shared<platform::BitmapData>(Width, Height, true, Color));
        if (FeG::bitmap) FeG::bitmap->addGraphic(made);
    }
    set_graphic(made);
    set_frames();
    return this;
}

void FeSprite::set_frames() {
    const int w = graphic && graphic->bitmap ? graphic->bitmap->width : 0;
    const int h = graphic && graphic->bitmap ? graphic->bitmap->height : 0;
    frameWidth = w;
    frameHeight = h;
    if (_flashRect) _flashRect->set(0, 0, w, h);
    width = w;
    height = h;
    dirty = true;
}

void FeSprite::set_frame() {
    dirty = true;
}

void FeSprite::drawFrame(bool) {
    dirty = true;
    calcFrame(true);
}

void FeSprite::calcFrame(bool) {}

void FeSprite::updateColorTransform() {
    dirty = true;
}

uint32_t FeSprite::set_color(uint32_t Color) {
    color = Color & 0xFFFFFF;
    updateColorTransform();
    return color;
}

double FeSprite::set_alpha(double Alpha) {
    alpha = std::clamp(Alpha, 0.0, 1.0);
    updateColorTransform();
    return alpha;
}

} // namespace feather
