/*
 * A background sprite that stores a single white pixel and stretches it over the view of each
 * visible, existing camera when drawn.
 */
#include "engine/graphics/FeBGSprite.h"

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/objects/FeCamera.h"

namespace feather {

FeBGSprite::FeBGSprite() : FeSprite(0, 0) {
    // The next line asks the cache for a key, so one must exist even if the sprite is built early.
    if (FeG::bitmap == nullptr) FeG::bitmap = std::make_shared<BitmapFrontEnd>();
    makeGraphic(1, 1, 0xFFFFFFFFu, true, FeG::bitmap->getUniqueKey("bg_graphic_"));
    scrollFactor->set(0, 0);
}

// No on-screen or alpha test: the background covers each camera's view, wherever it has scrolled.
void FeBGSprite::draw() {
    if (frame == nullptr) return;
    std::shared_ptr<FeCameraList> list = get_cameras();
    for (size_t i = 0; list != nullptr && i < list->size(); ++i) {
        std::shared_ptr<FeCamera> camera = (*list)[i];
        if (camera == nullptr || !camera->visible || !camera->exists) continue;
        // Reset for each camera, or the scales would multiply. A 640 by 480 camera turns the 1 by
        // 1 picture into 640 by 480.
        _matrix.identity();
        _matrix.scale(camera->width, camera->height);
        camera->drawPixels(frame.get(), nullptr, _matrix, &colorTransform);
    }
}

} // namespace feather
