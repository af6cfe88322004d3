#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
class BitmapData;
}

namespace feather {

// The engine's five-coloured logo as a picture of 100 by 100 pixels.
class GraphicLogo {
public:
    static const char* const resourceName;

    // One coloured piece of the logo, a polygon in logo units centred on the origin.
    struct Shape {
        uint32_t color;
        std::vector<std::pair<double, double>> points;
    };
    // The five pieces in the order the splash draws them: green, yellow, red, blue, light blue.
    static const std::vector<Shape>& shapes();

    // Makes a bitmap of the given size and loads the embedded logo into it.
    static std::shared_ptr<platform::BitmapData> create(int Width, int Height, bool Transparent = true,
                                                        uint32_t FillColor = 0xFFFFFFFFu);
    // The logo itself, 100 by 100 pixels on a transparent background.
    static std::shared_ptr<platform::BitmapData> logoPixels();
};

} // namespace feather
