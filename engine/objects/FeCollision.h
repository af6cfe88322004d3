#pragma once
#include <cstdint>
#include <memory>

namespace feather {

class FeBasic;
class FeCamera;
class FeSprite;
template <class T> class FeTypedGroup;

// Collision questions that boxes cannot answer: whether two sprites share a pixel that is opaque enough
// in both pictures, and whether a point hits such a pixel.
// Scratch state is shared, so none of these may be called from inside another.
class FeCollision {
public:
    FeCollision() = delete;

    // A camera of null means FeG::camera.
    static bool pixelPerfectCheck(const std::shared_ptr<FeSprite>& Contact,
                                  const std::shared_ptr<FeSprite>& Target, int32_t AlphaTolerance = 1,
                                  const std::shared_ptr<FeCamera>& Camera = nullptr);
    static bool pixelPerfectPointCheck(int32_t PointX, int32_t PointY,
                                       const std::shared_ptr<FeSprite>& Target, int32_t AlphaTolerance = 1);
    // Four invisible, immovable blocks around the camera's view: left, right, top, bottom. The bottom
    // wall is placed from the camera's height alone, so the walls close the view of a camera at y 0.
    static std::shared_ptr<FeTypedGroup<FeBasic>> createCameraWall(const std::shared_ptr<FeCamera>& Camera,
                                                                   bool PlaceOutside, int32_t Thickness,
                                                                   bool AdjustWorldBounds = false);
};

} // namespace feather
