#pragma once
#include <cstdint>
#include <memory>
#include <numbers>

namespace feather {

class FePoint;
class FeObject;
class FeTouch;
class FeSprite;

// Degree/radian conversion, facings, polar coordinates and angle wrapping. Degrees grow clockwise on
// screen: 0 right, 90 down, 180 left, -90 up.
class FeAngle {
public:
    static constexpr double get_TO_DEG() { return 180 / std::numbers::pi; }
    static constexpr double get_TO_RAD() { return std::numbers::pi / 180; }

    // Into [-180, 180], one turn at a time; ends for every input (huge and infinite ones included).
    static double wrapAngle(double angle);
    static double asDegrees(double radians);
    static double asRadians(double degrees);
    // Facings are the object side flags (LEFT 0x1, RIGHT 0x10, UP 0x100, DOWN 0x1000) and their
    // diagonal sums; anything else counts as 0 degrees.
    static double angleFromFacing(int32_t facing, bool inDegrees = false);
    // Without a point one is taken with FePoint::get and belongs to the caller.
    static FePoint* getCartesianCoords(double radius, double angle, FePoint* point = nullptr);
    static FePoint* getPolarCoords(double x, double y, FePoint* point = nullptr);

    // The operations on sprites and pointers read types of the layers above the class: each group is
    // defined in the layer its heading names, and nothing below that layer calls it.

    // Defined in feather_display, with the sprites (engine/objects/FeObjectMath.cpp): from the first
    // sprite's centre to the second's, or to the point (a weak one goes back to its pool).
    static double angleBetween(const FeSprite& first, const FeSprite& second, bool inDegrees = false);
    static double angleBetweenPoint(const FeSprite& sprite, FePoint* target, bool inDegrees = false);

    // Defined in feather_input, with the mouse and touches (engine/input/FePointerMath.cpp): from the
    // object's screen position (default camera) to the pointer's; a missing object gives 0, as does a
    // missing mouse.
    static double angleBetweenMouse(const std::shared_ptr<FeObject>& object, bool inDegrees = false);
    static double angleBetweenTouch(const std::shared_ptr<FeObject>& object, const FeTouch& touch,
                                    bool inDegrees = false);
};

} // namespace feather
