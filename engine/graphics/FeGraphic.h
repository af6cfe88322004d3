#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/IFeDestroyable.h"

namespace platform {
class BitmapData;
}

namespace feather {

// A cached bitmap under a key, with what clearing the cache and reloading assets need to know.
class FeGraphic : public IFeDestroyable {
public:
    FeGraphic(std::string Key, std::shared_ptr<platform::BitmapData> Bitmap, bool Persist = false);
    ~FeGraphic() override = default;

    std::string key;
    std::shared_ptr<platform::BitmapData> bitmap;
    bool persist = false;
    bool isDumped = false;
    // Set for graphics made from an asset id; reloading asks it for fresh pixels.
    std::string assetsKey;
    std::function<std::shared_ptr<platform::BitmapData>()> assetsClass;

    void onContext();
    void onAssetsReload();
    void dump();
    void undump();
    void destroy() override;
};

} // namespace feather
