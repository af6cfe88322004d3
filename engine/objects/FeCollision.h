#pragma once
#include <cstdint>
#include <memory>

namespace feather {

class FeCamera;
class FeSprite;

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
};

} // namespace feather
