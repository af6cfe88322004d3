#pragma once
#include <cstdint>
#include <optional>

namespace platform {
struct Rectangle;
} // namespace platform

namespace feather {

class FeSprite;
class FeTouch;

class FePoint;
class FeRect;

// The engine's numeric limits and small stateless numeric functions. Int results follow 32-bit
// two's-complement wrap-around; a Float becomes an Int by truncation toward zero (see toInt).
class FeMath {
public:
    static constexpr double MIN_VALUE_FLOAT = 5e-324;
    static constexpr double MAX_VALUE_FLOAT = 1.79e+308;
    static constexpr int32_t MIN_VALUE_INT = -2147483647;
    static constexpr int32_t MAX_VALUE_INT = 2147483647;
    static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;
    static constexpr double EPSILON = 0.0000001;

    // Truncation toward zero keeping the low 32 bits of the integer part, as the engine's Int
    // conversion does; NaN and infinities have no integer part and give 0.
    static int32_t toInt(double value);

    static double roundDecimal(double value, int32_t decimals);
    static double bound(double value, std::optional<double> min = std::nullopt,
                        std::optional<double> max = std::nullopt);
    static double lerp(double a, double b, double ratio);
    static bool inBounds(double value, std::optional<double> min = std::nullopt,
                         std::optional<double> max = std::nullopt);
    static bool isOdd(double n);
    static bool isEven(double n);
    static int32_t numericComparison(double a, double b);
    static bool pointInCoordinates(double x, double y, double left, double top, double width, double height);
    // The rectangle is only read; a weak one is not released.
    static bool pointInFeRect(double x, double y, const FeRect* rect);

    // The operations on sprites and pointers are the class's too, but they read types of the layers
    // above it: each group is defined in the layer its heading names, and nothing below that layer calls
    // it. Distances run from a sprite's centre (position plus origin), truncated to whole pixels; the twins
    // compare squares, strictly unless inclusive. Mouse and touch use their screen coordinates as they
    // are. A weak target point goes back to its pool.

    // Defined in feather_display, with the sprites (engine/objects/FeObjectMath.cpp):
    static int32_t distanceBetween(const FeSprite& first, const FeSprite& second);
    static bool isDistanceWithin(const FeSprite& first, const FeSprite& second, double distance,
                                 bool inclusive = false);
    static int32_t distanceToPoint(const FeSprite& sprite, FePoint* target);
    static bool isDistanceToPointWithin(const FeSprite& sprite, FePoint* target, double distance,
                                        bool inclusive = false);

    // Defined in feather_input, with the mouse and touches (engine/input/FePointerMath.cpp):
    // mouseInFeRect tests the engine mouse (world or screen position) against the rectangle; no rectangle
    // counts as a hit, and before a mouse exists nothing is inside.
    static bool mouseInFeRect(bool inWorld, const FeRect* rect);
    static int32_t distanceToMouse(const FeSprite& sprite);
    static bool isDistanceToMouseWithin(const FeSprite& sprite, double distance, bool inclusive = false);
    static int32_t distanceToTouch(const FeSprite& sprite, const FeTouch& touch);
    static bool isDistanceToTouchWithin(const FeSprite& sprite, const FeTouch& touch, double distance,
                                        bool inclusive = false);

    // Defined in feather_base, with the class (engine/math/FeMath.cpp), as are those before the sprites:
    static bool pointInRectangle(double x, double y, const platform::Rectangle& rect);
    static int32_t maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min = 0);
    static int32_t wrap(int32_t value, int32_t min, int32_t max);
    static double remapToRange(double value, double fromStart, double fromEnd, double toStart, double toEnd);
    static double dotProduct(double ax, double ay, double bx, double by);
    static double vectorLength(double dx, double dy);
    static int32_t getDecimals(double n);
    static bool equal(double a, double b, double tolerance = EPSILON);
    static int32_t signOf(double n);
    static bool sameSign(double a, double b);
    static double fastSin(double n);
    static double fastCos(double n);
    static double sinh(double n);
    static int32_t maxInt(int32_t a, int32_t b);
    static int32_t minInt(int32_t a, int32_t b);
    static int32_t absInt(int32_t n);
};

} // namespace feather
