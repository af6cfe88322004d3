#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/FeGraphicSource.h"

namespace feather {

class FeFrame;
class FeGraphic;
class FePoint;
class FeRect;

// The graphic cache: graphics by key, the keys themselves, and the removal of graphics one at a time,
// when unused, or all non-persistent ones at every state switch. Keys are compared as plain text; an
// empty key stands for none.
class BitmapFrontEnd {
public:
    BitmapFrontEnd();
    virtual ~BitmapFrontEnd() = default;

    std::unique_ptr<std::map<std::string, std::shared_ptr<FeGraphic>>> _cache;

    virtual void onAssetsReload();
    virtual void onContext();
    virtual void dumpCache();
    virtual void undumpCache();
    virtual bool checkCache(const std::string& key);
    virtual std::shared_ptr<FeGraphic> create(int32_t Width, int32_t Height, uint32_t Color,
                                              bool Unique = false, const std::string& Key = "");
    virtual std::shared_ptr<FeGraphic> add(const FeGraphicSource& Graphic, bool Unique = false,
                                           const std::string& Key = "");
    virtual std::shared_ptr<FeGraphic> addGraphic(const std::shared_ptr<FeGraphic>& graphic);
    virtual std::shared_ptr<FeGraphic> get(const std::string& key);
    virtual std::string findKeyForBitmap(const std::shared_ptr<platform::BitmapData>& bmd);
    virtual std::string getKeyForClass(const FeBitmapClass& source);
    virtual std::string generateKey(const std::string& systemKey, const std::string& userKey,
                                    bool unique = false);
    virtual std::string getUniqueKey(const std::string& baseKey = "pixels");
    // Borrows the points and rectangle; weak ones go back to their pools.
    virtual std::string getKeyWithSpacesAndBorders(const std::string& key, FePoint* frameSize = nullptr,
                                                   FePoint* frameSpacing = nullptr,
                                                   FePoint* frameBorder = nullptr, FeRect* region = nullptr);
    virtual void remove(const std::shared_ptr<FeGraphic>& graphic);
    virtual void remove(FeGraphic* graphic);
    virtual void removeByKey(const std::string& key);
    virtual void removeIfNoUse(const std::shared_ptr<FeGraphic>& graphic);
    virtual void clearCache();
    virtual void clearUnused();
    // A picture of one colour made ahead, off the frame (while the screen before played), which the next
    // picture of its size and colour that `create` makes, shared or unique, takes instead of filling as
    // much fresh memory on a frame; each is taken once. The state switch drops what none took, with the
    // graphics it does not keep.
    virtual void stockBlank(int32_t Width, int32_t Height, uint32_t Color,
                            const std::shared_ptr<platform::BitmapData>& Blank);
    // Takes a stocked picture of that size and colour out of the stock; none when there is none.
    virtual std::shared_ptr<platform::BitmapData> takeBlank(int32_t Width, int32_t Height, uint32_t Color);
    // How many stocked pictures of that size and colour wait to be taken.
    virtual std::size_t stockedBlanks(int32_t Width, int32_t Height, uint32_t Color) const;
    virtual int32_t get_maxTextureSize();
    virtual std::shared_ptr<FeFrame> get_whitePixel();

    // Numbers in keys: "%.15g", so whole values carry no decimal point.
    static std::string formatNumber(double value);

protected:
    std::shared_ptr<FeFrame> _whitePixel;

private:
    struct StockedBlank {
        int32_t width, height;
        uint32_t color;
        std::shared_ptr<platform::BitmapData> bitmap;
    };
    std::vector<StockedBlank> _blanks;
    std::vector<std::string> snapshotKeys() const;
};

} // namespace feather
