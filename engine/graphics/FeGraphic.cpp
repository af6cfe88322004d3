#include "engine/graphics/FeGraphic.h"

#include "platform/BitmapData.h"

namespace feather {

FeGraphic::FeGraphic(std::string Key, std::shared_ptr<platform::BitmapData> Bitmap, bool Persist)
    : key(std::move(Key)), bitmap(std::move(Bitmap)), persist(Persist) {}

void FeGraphic::onContext() {
    if (isDumped) undump();
}

void FeGraphic::onAssetsReload() {
    if (assetsKey.empty() && !assetsClass) return;
    bool dumped = isDumped;
    undump();
    if (dumped) dump();
}

// Pixels stay on the CPU in this platform, so dumping only records the state.
void FeGraphic::dump() {
    isDumped = true;
}

void FeGraphic::undump() {
    if (assetsClass) {
        std::shared_ptr<platform::BitmapData> fresh = assetsClass();
        if (fresh != nullptr) bitmap = fresh;
    }
    isDumped = false;
}

void FeGraphic::destroy() {
    if (bitmap != nullptr) bitmap->dispose();
    bitmap = nullptr;
    assetsClass = nullptr;
}

} // namespace feather
