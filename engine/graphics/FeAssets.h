#pragma once
#include <memory>
#include <string>

#include "engine/graphics/FeGraphicSource.h"

namespace platform {
class Sound;
class BitmapData;
class Graphics;
} // namespace platform

namespace feather {

class FeAtlasFrames;

// Turns the kinds of picture source into bitmaps or cache keys, and loads assets without the
// platform's own caching.
class FeAssets {
public:
    static inline const std::string FONT_DEFAULT = "Nokia Cellphone FC Small";
    static inline const std::string FONT_DEBUGGER = "Monsterrat";

    // Null when the asset library does not list the id.
    static std::shared_ptr<platform::BitmapData> getBitmapData(const std::string& id);
    static std::shared_ptr<platform::BitmapData> getBitmapFromClass(const FeBitmapClass& source);
    // Id without extension; ".ogg" is appended.
    static std::shared_ptr<platform::Sound> getSound(const std::string& Id);
    static std::shared_ptr<platform::BitmapData> resolveBitmapData(const FeGraphicSource& graphic);
    // Empty for none.
    static std::string resolveKey(const FeGraphicSource& graphic, const std::string& key = "");
    // One frame per named rectangle of the built-in virtual pad's picture. Defined in feather_input,
    // with that picture (engine/input/GraphicVirtualInput.cpp); nothing below that layer calls it.
    static std::shared_ptr<FeAtlasFrames> getVirtualInputFrames();
    static void drawLogo(platform::Graphics& graphics);
};

} // namespace feather
