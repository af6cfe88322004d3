#include "engine/graphics/FeAssets.h"

#include "platform/Assets.h"

namespace feather {

std::shared_ptr<platform::Sound> FeAssets::getSound(const std::string& Id) {
    return platform::Assets::getSound(Id + ".ogg");
}

} // namespace feather
