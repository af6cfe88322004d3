/*
 * Creates a bitmap from the caller's arguments, then looks up the named built-in picture and takes
 * over its pixels, or throws when the lookup finds none.
 */
#include "engine/debug/icons/DebuggerIcon.h"

#include "engine/core/base/FeError.h"
#include "engine/graphics/FeEmbeddedResource.h"

namespace feather {

DebuggerIcon::DebuggerIcon(const DebuggerIconArgs& args, const std::string& resourceName)
    : platform::BitmapData(args.width, args.height, args.transparent, args.fillColor) {
    std::shared_ptr<platform::BitmapData> decoded = FeEmbeddedResource::bitmap(resourceName);
    if (!decoded) throw Error("No built-in picture named " + resourceName);
    adoptPixels(*decoded);
}

} // namespace feather
