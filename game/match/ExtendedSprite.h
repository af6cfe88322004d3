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
// The silhouette is a second picture with a texture of its own: it is made with the picture only for
// the kinds that flash in play (`flashesInPlay`), and otherwise by a first flash or `prepareFlashes`.
class ExtendedSprite : public feather::FeSprite {
public:
    ExtendedSprite(double x = 0, double y = 0, uint32_t fillColour = 0xFFFFFFFFu);
    ~ExtendedSprite() override;

    std::shared_ptr<platform::BitmapData> baseBitmap;
    std::shared_ptr<platform::BitmapData> whiteBitmap;
    uint32_t fillColour = 0xFFFFFFFFu;
    // Set, before the picture loads, by the kinds that flash in play: their silhouette, its sheet and its
    // texture are made with the picture, so that a first flash in the middle of play builds none of them.
    // A sprite that never flashes (a team selector's bird, an editor's cursor) keeps no second picture.
    bool flashesInPlay = false;

    void graphicLoaded() override;
    // Only red, green and blue of the colour are written; every pixel keeps its alpha.
    virtual void fillWithColour(const std::shared_ptr<platform::BitmapData>& bitmap, uint32_t colour);
    virtual void flash(double duration = 0.1);
    // Makes the records of `count` flashes running side by side, so that play builds none up to that many,
    // and the silhouette when the picture came without one.
    void prepareFlashes(std::size_t count);

private:
    // Makes the silhouette of the picture the sprite shows when not flashing, with what drawing it needs.
    void makeSilhouette();
    struct Flash {
        std::shared_ptr<feather::FeTimer> timer;
        double alphaAfter = 0;
    };
    std::vector<Flash> _flashes;
    void flashEnded(std::size_t slot);
    void addFlash();
};

} // namespace game
