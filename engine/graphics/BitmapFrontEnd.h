#pragma once
#include <map>
#include <memory>
#include <string>

namespace feather {

class FeGraphic;

// The graphic cache; every state switch drops what is not persistent.
class BitmapFrontEnd {
public:
    BitmapFrontEnd() = default;

    // Null until first needed, like the cache it stands for.
    std::unique_ptr<std::map<std::string, std::shared_ptr<FeGraphic>>> _cache;

    std::shared_ptr<FeGraphic> addGraphic(const std::shared_ptr<FeGraphic>& Graphic);
    std::shared_ptr<FeGraphic> get(const std::string& Key);
    bool checkCache(const std::string& Key);
    // A key made from Base that no cached graphic uses yet.
    std::string getUniqueKey(const std::string& Base = "pixels");
    void removeByKey(const std::string& Key);

    void clearCache();
    void onContext();
    // Wired to the asset registry's change event; the event itself carries nothing needed here.
    void onAssetsReload();
};

} // namespace feather
