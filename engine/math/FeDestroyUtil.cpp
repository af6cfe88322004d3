/*
 * Releases bitmaps and detaches display children, tolerating null arguments. The return value is
 * meant to replace the caller's reference.
 */
#include "engine/math/FeDestroyUtil.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

std::shared_ptr<platform::BitmapData>
FeDestroyUtil::dispose(const std::shared_ptr<platform::BitmapData>& bitmap) {
    // Disposal acts on the shared object, so other holders of this pointer are left with a
    // disposed bitmap.
    if (bitmap) bitmap->dispose();
    return nullptr;
}

std::shared_ptr<platform::BitmapData>
FeDestroyUtil::disposeIfNotEqual(const std::shared_ptr<platform::BitmapData>& bitmap, double width,
                                 double height) {
    if (bitmap == nullptr) return nullptr;
    // Comparing as doubles keeps fractions: a 100 by 50 bitmap is disposed when the height asked
    // for is 50.5.
    if (static_cast<double>(bitmap->width) != width || static_cast<double>(bitmap->height) != height) {
        bitmap->dispose();
        return nullptr;
    }
    return bitmap;
}

std::nullptr_t FeDestroyUtil::removeChild(const std::shared_ptr<platform::DisplayObjectContainer>& parent,
                                          const std::shared_ptr<platform::DisplayObject>& child) {
    if (parent == nullptr || child == nullptr) return nullptr;
    if (parent->contains(child)) parent->removeChild(child);
    return nullptr;
}

} // namespace feather
