#include "game/match/ExtendedSprite.h"

#include <typeinfo>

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
    whiteBitmap = fillsAsKept() ? graphic->bitmap->takeSilhouette(fillColour) : nullptr;
    if (!whiteBitmap) {
        whiteBitmap = graphic->bitmap->clone();
        fillWithColour(whiteBitmap, fillColour);
    }
    baseBitmap = graphic->bitmap;
    _baseVersion = baseBitmap->version();
    _whiteVersion = whiteBitmap->version();
    _whiteColour = fillColour;
    _silhouetteReady = false;
    if (flashesInPlay) prepareSilhouette();
}

bool ExtendedSprite::fillsAsKept() const {
    // A subclass may fill a silhouette its own way, and whether it does shows only in calling its fill,
    // which must then be given a copy of the picture: only this class's own sprites (the title's) are
    // known to fill as a kept silhouette was filled.
    return typeid(*this) == typeid(ExtendedSprite);
}

void ExtendedSprite::giveBackSilhouette() {
    if (!fillsAsKept() || !baseBitmap || !whiteBitmap || baseBitmap->version() != _baseVersion ||
        whiteBitmap->version() != _whiteVersion)
        return;
    baseBitmap->keepSilhouette(_whiteColour, whiteBitmap);
}

void ExtendedSprite::prepareSilhouette() {
    if (_silhouetteReady || !graphic || !whiteBitmap) return;
    _silhouetteReady = true;
    // A graphic makes the sheet of a bitmap when it first draws it and keeps it: the silhouette's is made
    // here, not at its first flash in the middle of play. The picture shown is put back as it was, which
    // is the silhouette while a sprite sharing the graphic flashes.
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
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return;
    // What a setPixel of each pixel, row by row, leaves, written in one pass: every sprite's picture gets
    // a silhouette as it loads, so this runs for each one a screen makes.
    const uint32_t rgb = colour & 0xFFFFFFu;
    const std::size_t count =
        static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height);
    uint32_t* pixels = bitmap->mutablePixels();
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = (pixels[i] & 0xFF000000u) | rgb;
}

ExtendedSprite::~ExtendedSprite() {
    for (const Flash& f : _flashes)
        f.timer->cancel();
}

void ExtendedSprite::flash(double duration) {
    if (!graphic) return;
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
    prepareSilhouette();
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
