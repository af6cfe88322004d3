#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/objects/FeSprite.h"

namespace platform {
class BitmapData;
}
namespace feather {
class FeTimer;
}

namespace game {

// A sprite that can flash: it keeps its picture's bitmap and a silhouette of it in one fill colour,
// and swaps the silhouette onto its graphic for a moment. The swap is made on the graphic, so every
// sprite sharing a non-unique picture flashes together; objects that must flash alone load unique.
// The silhouette is made with every picture; the texture it is drawn from, and its sheet, are made with
// it only for the kinds that flash in play (`flashesInPlay`), and otherwise by `prepareFlashes` or by
// the renderer at a first flash.
class ExtendedSprite : public feather::FeSprite {
public:
    ExtendedSprite(double x = 0, double y = 0, uint32_t fillColour = 0xFFFFFFFFu);
    ~ExtendedSprite() override;

    std::shared_ptr<platform::BitmapData> baseBitmap;
    std::shared_ptr<platform::BitmapData> whiteBitmap;
    uint32_t fillColour = 0xFFFFFFFFu;
    // Set, before the picture loads, by the kinds that flash in play: their silhouette's sheet and texture
    // are made with the picture, so that a first flash in the middle of play builds neither. A sprite that
    // never flashes (a team selector's bird, an editor's cursor) asks the renderer for no second texture.
    bool flashesInPlay = false;

    // For a sprite of this class itself, the silhouette is the one made with the picture off the frame
    // when the picture keeps one in the fill colour (BitmapData::takeSilhouette), the same pixels a copy
    // filled here gives. A sprite of a subclass has its fillWithColour called on a copy of the picture,
    // whether or not it fills its own way.
    void graphicLoaded() override;
    // Hands the silhouette of a sprite of this class itself back to the picture it was made of, for the
    // next such sprite that loads that picture with that fill colour, when neither has changed since: a
    // sprite of a large picture made again and again (the title's, on every return) then copies it once.
    void giveBackSilhouette();
    // Only red, green and blue of the colour are written; every pixel keeps its alpha.
    virtual void fillWithColour(const std::shared_ptr<platform::BitmapData>& bitmap, uint32_t colour);
    virtual void flash(double duration = 0.1);
    // Makes the records of `count` flashes running side by side, so that play builds none up to that many,
    // and the silhouette's sheet and texture when the picture came without them.
    void prepareFlashes(std::size_t count);

private:
    // Whether this sprite's silhouettes are filled as those kept with a picture are.
    bool fillsAsKept() const;
    // Makes what drawing the silhouette needs, once for each picture.
    void prepareSilhouette();
    bool _silhouetteReady = false;
    // The versions of the picture and of its silhouette, and the colour, when the silhouette was made.
    std::uint64_t _baseVersion = 0, _whiteVersion = 0;
    std::uint32_t _whiteColour = 0;
    struct Flash {
        std::shared_ptr<feather::FeTimer> timer;
        double alphaAfter = 0;
    };
    std::vector<Flash> _flashes;
    void flashEnded(std::size_t slot);
    void addFlash();
};

} // namespace game
