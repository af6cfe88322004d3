/*
 * Resolves a picture source, be it a bitmap, a bitmap class or an asset id, into pixels or into a
 * cache key, and loads sounds by id. The two resolve methods test which kind the source holds and
 * pass classes and ids on to the matching loader. It also draws a logo from filled polygons.
 */
#include "engine/graphics/FeAssets.h"

#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeAtlasFrames.h"
#include "platform/drawing/BitmapData.h"
#include "platform/drawing/Graphics.h"
#include "platform/files/Assets.h"

namespace feather {

std::shared_ptr<platform::BitmapData> FeAssets::getBitmapData(const std::string& id) {
    // Asking first turns an unlisted id into a plain null, which resolveBitmapData passes on to
    // its caller.
    if (!platform::Assets::exists(id)) return nullptr;
    return platform::Assets::getBitmapData(id, false);
}

std::shared_ptr<platform::BitmapData> FeAssets::getBitmapFromClass(const FeBitmapClass& source) {
    return source ? source.make() : nullptr;
}

std::shared_ptr<platform::Sound> FeAssets::getSound(const std::string& Id) {
    return platform::Assets::getSound(Id + ".ogg");
}

std::shared_ptr<platform::BitmapData> FeAssets::resolveBitmapData(const FeGraphicSource& graphic) {
    // A bitmap source is returned as the same shared object, not a copy, so changes to its pixels
    // show for every holder.
    if (auto bitmap = std::get_if<std::shared_ptr<platform::BitmapData>>(&graphic)) return *bitmap;
    if (auto cls = std::get_if<FeBitmapClass>(&graphic)) return getBitmapFromClass(*cls);
    if (auto text = std::get_if<std::string>(&graphic)) return getBitmapData(*text);
    // Reached when the source holds a graphic, which is not unwrapped here.
    return nullptr;
}

std::string FeAssets::resolveKey(const FeGraphicSource& graphic, const std::string& key) {
    // An explicit key overrides the source's own name. Bitmaps and graphics have no name to offer
    // and give an empty key.
    if (!key.empty()) return key;
    if (auto cls = std::get_if<FeBitmapClass>(&graphic)) return cls->name;
    if (auto text = std::get_if<std::string>(&graphic)) return *text;
    return "";
}

void FeAssets::drawLogo(platform::Graphics& graphics) {
    struct Piece {
        uint32_t color;
        std::vector<std::pair<double, double>> points;
    };
    // Coordinates lie on a 100 by 100 square: an eight-sided centre, then four corner pieces that
    // each share one slanted edge with it. Each outline repeats its first point to close itself.
    static const Piece pieces[] = {
        {0x00B922,
         {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}, {50, 13}}},
        {0xFFC132, {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}, {0, 0}}},
        {0xF5274E, {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}, {100, 0}}},
        {0x3641FF, {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}, {0, 100}}},
        {0x04CDFB, {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}, {100, 100}}},
    };
    for (const Piece& piece : pieces) {
        graphics.beginFill(piece.color, 1.0);
        graphics.moveTo(piece.points[0].first, piece.points[0].second);
        // Starts at 1 because moveTo has already placed the pen on point 0.
        for (size_t i = 1; i < piece.points.size(); ++i)
            graphics.lineTo(piece.points[i].first, piece.points[i].second);
        graphics.endFill();
    }
}

} // namespace feather
