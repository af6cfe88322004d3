#include "game/match/ExtendedSprite.h"

#include "engine/core/base/FeG.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/tweens/FeTimer.h"
#include "platform/drawing/BitmapData.h"
#include "platform/window/Application.h"

namespace game {

ExtendedSprite::ExtendedSprite(double x, double y, uint32_t fillColour) : feather::FeSprite(x, y) {
    this->fillColour = fillColour;
}

void ExtendedSprite::graphicLoaded() {
    if (!graphic || !graphic->bitmap) return;
    baseBitmap = graphic->bitmap;
    // A silhouette made for an earlier picture is made again for this one, or it would flash the old shape.
    if (flashesInPlay || whiteBitmap) makeSilhouette();
}

void ExtendedSprite::makeSilhouette() {
    if (!graphic || !baseBitmap) return;
    whiteBitmap = baseBitmap->clone();
    fillWithColour(whiteBitmap, fillColour);
    // A graphic makes the sheet of a bitmap when it first draws it and keeps it: the silhouette's is made
    // here with the sprite, not at its first flash in the middle of play. The picture shown is put back
    // as it was, which is the silhouette while a sprite sharing the graphic flashes.
    if (feather::FeG::renderTile) {
        const std::shared_ptr<platform::BitmapData> shown = graphic->bitmap;
        graphic->get_tilesheet();
        graphic->set_bitmap(whiteBitmap);
        graphic->set_bitmap(shown);
    }
    // So is the texture it is drawn from, which its first flash would otherwise ask the renderer for.
    if (auto* app = platform::Application::current()) app->prepareTexture(*whiteBitmap);
}

void ExtendedSprite::fillWithColour(const std::shared_ptr<platform::BitmapData>& bitmap, uint32_t colour) {
    if (!bitmap) return;
    bitmap->lock();
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x)
            bitmap->setPixel(x, y, colour);
    bitmap->unlock();
}

ExtendedSprite::~ExtendedSprite() {
    for (const Flash& f : _flashes)
        f.timer->cancel();
}

void ExtendedSprite::flash(double duration) {
    if (!graphic) return;
    if (!whiteBitmap) makeSilhouette();
    graphic->set_bitmap(whiteBitmap);
    const double remembered = alpha;
    set_alpha(1);
    // Each flash that overlaps a running one ends on its own timer and puts back the alpha it found; the
    // timers are kept for the next flashes, so only more overlapping flashes than ever before make one.
    std::size_t slot = 0;
    while (slot < _flashes.size() && _flashes[slot].timer->active && !_flashes[slot].timer->finished)
        ++slot;
    if (slot == _flashes.size()) addFlash();
    _flashes[slot].alphaAfter = remembered;
    _flashes[slot].timer->reset(duration);
}

void ExtendedSprite::prepareFlashes(std::size_t count) {
    if (!whiteBitmap) makeSilhouette();
    _flashes.reserve(count);
    while (_flashes.size() < count)
        addFlash();
}

void ExtendedSprite::addFlash() {
    const std::size_t slot = _flashes.size();
    auto timer = std::make_shared<feather::FeTimer>();
    // The timer ends unheard once this sprite is destroyed; until then this sprite owns it.
    timer->bindTo(shared_from_this());
    timer->onComplete = [this, slot](const std::shared_ptr<feather::FeTimer>&) { flashEnded(slot); };
    // Not started: a flash starts it with its own length, for this one loop.
    timer->loops = 1;
    _flashes.push_back({timer, 0});
}

void ExtendedSprite::flashEnded(std::size_t slot) {
    if (graphic) graphic->set_bitmap(baseBitmap);
    set_alpha(_flashes[slot].alphaAfter);
}

} // namespace game
