#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace feather {

class FeBasic;
class FeCamera;
class FePoint;

// What points at the screen (the mouse, a touch): a raw position in game pixels and, derived from it
// against the default camera, whole-pixel screen and world positions.
class FePointer {
public:
    virtual ~FePointer() = default;

    int32_t x = 0;
    int32_t y = 0;
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t _globalScreenX = 0;
    int32_t _globalScreenY = 0;

    // Scratch space shared by every pointer; valid only until the next position call.
    static FePoint* _cachedPoint();

    // Without a point one is taken from the pool and belongs to the caller; without a camera the
    // default one is used.
    virtual FePoint* getWorldPosition(const std::shared_ptr<FeCamera>& camera = nullptr,
                                      FePoint* point = nullptr);
    virtual FePoint* getScreenPosition(const std::shared_ptr<FeCamera>& camera = nullptr,
                                       FePoint* point = nullptr);
    virtual FePoint* getPosition(FePoint* point = nullptr);
    // Over the object, or over any existing member of the group (every member is visited).
    virtual bool overlaps(const std::shared_ptr<FeBasic>& objectOrGroup,
                          const std::shared_ptr<FeCamera>& camera = nullptr);
    virtual void setGlobalScreenPositionUnsafe(double newX, double newY);
    virtual void updatePositions();
    virtual std::string toString();

protected:
    // Raw game-pixel coordinates from positions in the game area, through the scale mode's scale.
    void setGlobalFromGameArea(double gameX, double gameY);
};

} // namespace feather
