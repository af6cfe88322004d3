#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/graphics/FeGraphicSource.h"
#include "engine/graphics/atlas/FeAtlasDescription.h"
#include "engine/graphics/frames/FeFramesCollection.h"

namespace feather {

// Named frames cut from one graphic as an atlas description says. Each reader first looks for an atlas
// collection the graphic already has and returns it unread. A description is its text or the id of an
// asset holding it; unreadable text throws feather::Error, and frames read before it stay.
class FeAtlasFrames : public FeFramesCollection {
public:
    // The border is owned from here on; none means (0, 0).
    explicit FeAtlasFrames(FeGraphic* parent, FePoint* border = nullptr);

    // Makes the collection and files it on its graphic.
    static std::shared_ptr<FeAtlasFrames> make(FeGraphic* parent, FePoint* border = nullptr);

    // The graphic's first atlas collection with this border (none: (0, 0)); a weak border goes back to
    // its pool.
    static std::shared_ptr<FeAtlasFrames> findFrame(FeGraphic* graphic, FePoint* border = nullptr);

    static std::shared_ptr<FeAtlasFrames>
    fromTexturePackerJson(const FeGraphicSource& source, const std::optional<std::string>& description);
    static std::shared_ptr<FeAtlasFrames> fromTexturePackerXml(const FeGraphicSource& source,
                                                               const std::optional<std::string>& description);
    static std::shared_ptr<FeAtlasFrames> fromSparrow(const FeGraphicSource& source,
                                                      const std::optional<std::string>& description);
    static std::shared_ptr<FeAtlasFrames> fromLibGdx(const FeGraphicSource& source,
                                                     const std::optional<std::string>& description);
    static std::shared_ptr<FeAtlasFrames>
    fromSpriteSheetPacker(const FeGraphicSource& source, const std::optional<std::string>& description);

    // The same frames with the border cut from every side; asking again gives the same collection.
    std::shared_ptr<FeFramesCollection> addBorder(FePoint* border) override;

private:
    using Reader = void (*)(const std::string&, const FeAtlasDescription::Sink&);
    static std::shared_ptr<FeAtlasFrames> read(const FeGraphicSource& source,
                                               const std::optional<std::string>& description, Reader reader);
};

} // namespace feather
