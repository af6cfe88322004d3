#include "game/match/ExtendedSprite.h"

#include "engine/graphics/FeGraphic.h"
#include "engine/tweens/FeTimer.h"
#include "platform/BitmapData.h"

namespace game {

ExtendedSprite::ExtendedSprite(double x, double y, uint32_t fillColour) : feather::FeSprite(x, y) {
    this->fillColour = fillColour;
}

void ExtendedSprite::graphicLoaded() {
    if (!graphic || !graphic->bitmap) return;
    whiteBitmap = graphic->bitmap->clone();
    fillWithColour(whiteBitmap, fillColour);
    baseBitmap = graphic->bitmap;
}

void ExtendedSprite::fillWithColour(const std::shared_ptr<platform::BitmapData>& bitmap, uint32_t colour) {
    if (!bitmap) return;
    bitmap->lock();
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x)
            bitmap->setPixel(x, y, colour);
    bitmap->unlock();
}

void ExtendedSprite::flash(double duration) {
    if (!graphic) return;
    graphic->set_bitmap(whiteBitmap);
    const double remembered = alpha;
    set_alpha(1);
    // The timer may outlive the sprite (the manager holds it until it runs out), so it holds it weakly
    // and ends if the sprite is destroyed first.
    std::weak_ptr<ExtendedSprite> weak = std::static_pointer_cast<ExtendedSprite>(shared_from_this());
    std::make_shared<feather::FeTimer>()
        ->start(
            duration,
            [weak, remembered](const std::shared_ptr<feather::FeTimer>&) {
                auto self = weak.lock();
                if (!self) return;
                if (self->graphic) self->graphic->set_bitmap(self->baseBitmap);
                self->set_alpha(remembered);
            },
            1)
        ->bindTo(shared_from_this());
}

} // namespace game
