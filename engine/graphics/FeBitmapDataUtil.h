#pragma once
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform {
class BitmapData;
}

namespace feather {

class FePoint;
class FeRect;

// Pixel work on bitmaps: channel merges, colour replacement, comparison, spaced and bordered tile
// sheets, and sheets of rotated copies. Points and rectangles are borrowed; weak ones go back to their
// pools.
class FeBitmapDataUtil {
public:
    FeBitmapDataUtil() = delete;

    static void merge(const std::shared_ptr<platform::BitmapData>& sourceBitmapData,
                      platform::Rectangle& sourceRect,
                      const std::shared_ptr<platform::BitmapData>& destBitmapData, platform::Point& destPoint,
                      int32_t redMultiplier, int32_t greenMultiplier, int32_t blueMultiplier,
                      int32_t alphaMultiplier);
    static int32_t mergeColorComponent(int32_t source, int32_t dest, int32_t alpha);
    // Null: nothing changed and no positions were asked for. The points belong to the caller.
    static std::unique_ptr<std::vector<FePoint*>>
    replaceColor(const std::shared_ptr<platform::BitmapData>& bitmapData, uint32_t color, uint32_t newColor,
                 bool fetchPositions = false, FeRect* rect = nullptr);
    // 0 for equal bitmaps, -3 or -4 for different widths or heights, else the bitmap of differences.
    static std::variant<int32_t, std::shared_ptr<platform::BitmapData>>
    compare(const std::shared_ptr<platform::BitmapData>& bitmap1,
            const std::shared_ptr<platform::BitmapData>& bitmap2);
    static int32_t getDiff(int32_t value1, int32_t value2);
    static double getMemorySize(const std::shared_ptr<platform::BitmapData>& bitmapData);
    static std::shared_ptr<platform::BitmapData>
    addSpacesAndBorders(const std::shared_ptr<platform::BitmapData>& bitmapData, FePoint* frameSize = nullptr,
                        FePoint* spacing = nullptr, FePoint* border = nullptr, FeRect* region = nullptr);
    static std::shared_ptr<platform::BitmapData>
    copyBorderPixels(const std::shared_ptr<platform::BitmapData>& bitmapData, int32_t frameWidth,
                     int32_t frameHeight, int32_t spaceX, int32_t spaceY, int32_t borderX, int32_t borderY,
                     int32_t horizontalFrames, int32_t verticalFrames);
    static std::shared_ptr<platform::BitmapData>
    generateRotations(const std::shared_ptr<platform::BitmapData>& brush, int32_t rotations = 16,
                      bool antiAliasing = false, bool autoBuffer = false);
};

} // namespace feather
