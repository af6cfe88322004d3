/*
 * Builds, finds and reuses the named frame collections of a graphic. The five format functions
 * differ only in the parser they pass to read, which resolves the graphic, returns a borderless
 * collection that is already there, or else makes one and fills it from the entries the parser
 * delivers. addBorder uses the same search and factory with a summed border, so one graphic and
 * one border lead back to one collection.
 */
#include "engine/graphics/frames/FeAtlasFrames.h"

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/math/FeMath.h"
#include "engine/math/FeRect.h"
#include "platform/files/Assets.h"

namespace feather {

FeAtlasFrames::FeAtlasFrames(FeGraphic* parent, FePoint* border)
    : FeFramesCollection(parent, FeFrameCollectionType{FeFrameCollectionType::ATLAS}, border) {}

std::shared_ptr<FeAtlasFrames> FeAtlasFrames::make(FeGraphic* parent, FePoint* border) {
    auto collection = std::make_shared<FeAtlasFrames>(parent, border);
    collection->file();
    return collection;
}

std::shared_ptr<FeAtlasFrames> FeAtlasFrames::findFrame(FeGraphic* graphic, FePoint* border) {
    // The numbers are copied before a weak point goes back to its pool, where it may be handed out
    // again with other values.
    double bx = border ? border->x : 0, by = border ? border->y : 0;
    if (border) border->putWeak();
    if (graphic == nullptr) return nullptr;
    // A copy of the list: nothing here files collections, but the walk must not depend on it.
    auto collections = graphic->getFramesCollections({FeFrameCollectionType::ATLAS});
    for (const auto& collection : collections) {
        auto atlas = std::dynamic_pointer_cast<FeAtlasFrames>(collection);
        // A collection that was destroyed may still be in the list and must not be handed out.
        if (atlas == nullptr || atlas->isDestroyed() || !atlas->border) continue;
        if (FeMath::equal(atlas->border->x, bx) && FeMath::equal(atlas->border->y, by)) return atlas;
    }
    return nullptr;
}

std::shared_ptr<FeAtlasFrames> FeAtlasFrames::read(const FeGraphicSource& source,
                                                   const std::optional<std::string>& description,
                                                   Reader reader) {
    if (FeG::bitmap == nullptr) return nullptr;
    std::shared_ptr<FeGraphic> graphic = FeG::bitmap->add(source, false, "");
    if (graphic == nullptr) return nullptr;
    // This comes before the description test, so a graphic that already has its atlas is served
    // even when no description is given.
    if (auto found = findFrame(graphic.get())) return found;
    if (!description) return nullptr;
    auto frames = make(graphic.get());
    std::string text = *description;
    // An asset that exists but yields no text is parsed as an empty description.
    if (platform::Assets::exists(text)) text = platform::Assets::getText(text).value_or("");
    // The collection was filed before parsing began. If the reader throws, the frames added so far
    // remain on the graphic, and a later call for it returns that collection from findFrame
    // without parsing again.
    reader(text, [&frames](const FeAtlasDescription::Entry& e) {
        frames->addAtlasFrame(FeRect::get(e.x, e.y, e.width, e.height),
                              FePoint::get(e.sourceWidth, e.sourceHeight), FePoint::get(e.offsetX, e.offsetY),
                              e.name.value_or(""), e.angle, e.flipX, e.flipY);
    });
    return frames;
}

std::shared_ptr<FeAtlasFrames>
FeAtlasFrames::fromTexturePackerJson(const FeGraphicSource& source,
                                     const std::optional<std::string>& description) {
    return read(source, description, &FeAtlasDescription::readTexturePackerJson);
}

std::shared_ptr<FeAtlasFrames>
FeAtlasFrames::fromTexturePackerXml(const FeGraphicSource& source,
                                    const std::optional<std::string>& description) {
    return read(source, description, &FeAtlasDescription::readTexturePackerXml);
}

std::shared_ptr<FeAtlasFrames> FeAtlasFrames::fromSparrow(const FeGraphicSource& source,
                                                          const std::optional<std::string>& description) {
    return read(source, description, &FeAtlasDescription::readSparrow);
}

std::shared_ptr<FeAtlasFrames> FeAtlasFrames::fromLibGdx(const FeGraphicSource& source,
                                                         const std::optional<std::string>& description) {
    return read(source, description, &FeAtlasDescription::readLibGdx);
}

std::shared_ptr<FeAtlasFrames>
FeAtlasFrames::fromSpriteSheetPacker(const FeGraphicSource& source,
                                     const std::optional<std::string>& description) {
    return read(source, description, &FeAtlasDescription::readSpriteSheetPacker);
}

std::shared_ptr<FeFramesCollection> FeAtlasFrames::addBorder(FePoint* extra) {
    if (parent == nullptr || extra == nullptr) return nullptr;
    // The weak mark is taken off while the loop below reads extra for each frame, so no call in
    // between can return it to the pool; it is put back by hand at the end.
    bool weak = extra->_weak;
    extra->_weak = false;
    // The search only reads the summed border; a new collection keeps a pooled point of its own.
    FePoint total(border->x + extra->x, border->y + extra->y);
    // With a border of (1, 1) here and an extra of (2, 2) the search is for (3, 3).
    std::shared_ptr<FeFramesCollection> result = findFrame(parent, &total);
    if (!result) {
        auto collection = make(parent, FePoint::get(total.x, total.y));
        // These frames already lack this collection's own border, so only the extra part is cut
        // from them, while the new collection is labelled with the sum.
        for (size_t i = 0; i < frames.size(); ++i)
            collection->pushFrame(frames[i]->setBorderTo(extra));
        result = collection;
    }
    if (weak) extra->put();
    return result;
}

} // namespace feather
