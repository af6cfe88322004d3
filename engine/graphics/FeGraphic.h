#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/graphics/FeBitmapClass.h"
#include "engine/graphics/frames/FeFrameCollectionType.h"

namespace platform {
class BitmapData;
class Tilesheet;
} // namespace platform

namespace feather {

class FeFrame;
class FeFramesCollection;
class FeAtlasFrames;
class FeImageFrame;
class FePoint;

// A cached picture: one bitmap under a key, the count of the objects that draw from it, what it takes
// to load its pixels again, and the frame collections cut from it. The creators are the only way in:
// each asks the cache for its key first.
//
// The graphic owns its bitmap and its collections. A destroyed graphic stays a valid object that
// draws nothing: its bitmap is disposed and its collections are emptied, so a holder that outlives a
// cache clear sees an inert graphic rather than freed memory.
class FeGraphic : public IFeDestroyable, public std::enable_shared_from_this<FeGraphic> {
public:
    using CollectionList = std::vector<std::shared_ptr<FeFramesCollection>>;

    // An empty key stands for none (a graphic made without caching).
    FeGraphic(std::string Key, std::shared_ptr<platform::BitmapData> Bitmap,
              std::optional<bool> Persist = std::nullopt);
    ~FeGraphic() override;

    static inline bool defaultPersist = false;

    std::string key;
    std::shared_ptr<platform::BitmapData> bitmap;
    int32_t width = 0;
    int32_t height = 0;
    std::string assetsKey;
    FeBitmapClass assetsClass;
    bool persist = false;
    bool isDumped = false;
    bool unique = false;
    std::vector<std::pair<FeFrameCollectionType, CollectionList>> frameCollections;
    std::vector<FeFrameCollectionType> frameCollectionTypes;

    static std::shared_ptr<FeGraphic> fromAssetKey(const std::string& Source, bool Unique = false,
                                                   const std::string& Key = "", bool Cache = true);
    static std::shared_ptr<FeGraphic> fromClass(const FeBitmapClass& Source, bool Unique = false,
                                                const std::string& Key = "", bool Cache = true);
    static std::shared_ptr<FeGraphic> fromBitmapData(const std::shared_ptr<platform::BitmapData>& Source,
                                                     bool Unique = false, const std::string& Key = "",
                                                     bool Cache = true);
    static std::shared_ptr<FeGraphic> fromFrame(const std::shared_ptr<FeFrame>& Source, bool Unique = false,
                                                const std::string& Key = "", bool Cache = true);
    static std::shared_ptr<FeGraphic> fromFrames(const std::shared_ptr<FeFramesCollection>& Source,
                                                 bool Unique = false, const std::string& Key = "");
    static std::shared_ptr<FeGraphic> fromGraphic(const std::shared_ptr<FeGraphic>& Source,
                                                  bool Unique = false, const std::string& Key = "");
    static std::shared_ptr<FeGraphic> fromRectangle(int32_t Width, int32_t Height, uint32_t Color,
                                                    bool Unique = false, const std::string& Key = "");
    // The key a shared rectangle of that size and colour is cached under.
    static std::string rectangleKey(int32_t Width, int32_t Height, uint32_t Color);
    static std::shared_ptr<FeGraphic> createGraphic(std::shared_ptr<platform::BitmapData> Bitmap,
                                                    const std::string& Key, bool Unique = false,
                                                    bool Cache = true);
    static std::shared_ptr<platform::BitmapData>
    getBitmap(const std::shared_ptr<platform::BitmapData>& Bitmap, bool Unique);

    virtual void dump();
    virtual void undump();
    virtual void onContext();
    virtual void onAssetsReload();
    void destroy() override;
    virtual void addFrameCollection(const std::shared_ptr<FeFramesCollection>& collection);
    virtual CollectionList& getFramesCollections(const FeFrameCollectionType& type);
    virtual std::shared_ptr<FeFrame> getEmptyFrame(FePoint* size);
    virtual const std::shared_ptr<platform::Tilesheet>& get_tilesheet();
    virtual std::shared_ptr<platform::BitmapData> getBitmapFromSystem();
    virtual bool get_canBeDumped() const { return !assetsKey.empty() || static_cast<bool>(assetsClass); }
    virtual int32_t get_useCount() const { return _useCount; }
    virtual int32_t set_useCount(int32_t value);
    virtual bool get_destroyOnNoUse() const { return _destroyOnNoUse; }
    virtual bool set_destroyOnNoUse(bool value);
    virtual std::shared_ptr<FeImageFrame> get_imageFrame();
    // The graphic's atlas collection without a border, or null; looked up each time, never stored.
    virtual std::shared_ptr<FeAtlasFrames> get_atlasFrames();
    virtual std::shared_ptr<platform::BitmapData>
    set_bitmap(const std::shared_ptr<platform::BitmapData>& value);

    bool isDestroyed() const { return _destroyed; }

    // The asset `id` is where the pixels come from (`assetsKey`), and the bitmap now held is that asset's
    // picture as it was loaded.
    void setLoadedFromAsset(const std::string& id);
    // The bitmap while it is still the asset's picture as loaded: neither drawn on nor swapped for
    // another (a flash's silhouette). Null once it is either.
    std::shared_ptr<platform::BitmapData> untouchedAssetBitmap() const;

protected:
    std::shared_ptr<FeImageFrame> _imageFrame;
    std::shared_ptr<platform::Tilesheet> _tilesheet;
    // The sheets of the last few bitmaps set before the current one: a flash swaps a picture and its
    // silhouette back and forth, and sprites sharing the picture each swap in a silhouette of their own;
    // each swap takes a kept sheet back instead of making one.
    static constexpr std::size_t KEPT_TILESHEETS = 8;
    std::vector<std::shared_ptr<platform::Tilesheet>> _previousTilesheets;
    std::size_t _oldestTilesheet = 0;
    int32_t _useCount = 0;
    bool _destroyOnNoUse = true;
    bool _destroyed = false;
    // Which bitmap held the asset's pixels as loaded, and at which of its changes; 0 for none.
    uint64_t _loadedSerial = 0;
    uint64_t _loadedVersion = 0;

private:
    void destroyCollections();
    void rememberLoadedBitmap();
    // A reload may bring a smaller picture; frames cut from the old one must not read past the new edges.
    void fitFramesToBitmap();
};

} // namespace feather
