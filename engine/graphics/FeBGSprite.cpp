#include "engine/graphics/FeBGSprite.h"

#include "engine/core/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/objects/FeCamera.h"
#include "platform/BitmapData.h"

namespace feather {

FeBGSprite::FeBGSprite() {
    auto pixel = std::make_shared<platform::BitmapData>(1, 1, true, 0xFFFFFFFFu);
    std::string key = FeG::bitmap != nullptr ? FeG::bitmap->getUniqueKey("bg_graphic_") : "bg_graphic_";
    graphic = std::make_shared<FeGraphic>(key, pixel);
    if (FeG::bitmap != nullptr) FeG::bitmap->addGraphic(graphic);
}

std::shared_ptr<platform::BitmapData> FeBGSprite::get_pixels() {
    return graphic == nullptr ? nullptr : graphic->bitmap;
}

// Stretching the one pixel over a camera is a fill of the camera with that pixel's colour.
void FeBGSprite::draw() {
    std::shared_ptr<platform::BitmapData> pixels = get_pixels();
    if (pixels == nullptr) return;
    uint32_t color = pixels->getPixel32(0, 0);
    std::shared_ptr<FeCameraList> list = get_cameras();
    for (size_t i = 0; list != nullptr && i < list->size(); ++i) {
        const std::shared_ptr<FeCamera>& camera = (*list)[i];
        if (camera == nullptr || !camera->visible || !camera->exists) continue;
        camera->fill(color & 0xFFFFFFu, true, ((color >> 24) & 0xFFu) / 255.0);
    }
}

void FeBGSprite::destroy() {
    graphic = nullptr;
    FeBasic::destroy();
}

} // namespace feather
