#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/graphics/tile/FeDrawItemType.h"
#include "platform/drawing/BlendMode.h"
#include "platform/drawing/ColorTransform.h"

namespace feather {

class FeCamera;
class FeFrame;
class FeGraphic;
class FeMatrix;

// One batch of a camera's draw stack: draws that share a graphic and the same drawing state, handed to
// the platform in one call. Batches live across frames. Triangle batches are recycled through a pool
// shared by the cameras: such a batch sits in one camera's stack or in the pool, linked through
// nextTyped, never in both. Tile batches belong to their camera, which starts them again frame after
// frame.
class FeDrawBaseItem {
public:
    FeDrawBaseItem() = default;
    virtual ~FeDrawBaseItem() = default;
    FeDrawBaseItem(const FeDrawBaseItem&) = delete;
    FeDrawBaseItem& operator=(const FeDrawBaseItem&) = delete;

    // The platform's tile blend flag for a blend mode; modes without a tile equivalent draw normally.
    static int32_t blendToInt(std::optional<platform::BlendMode> blend);

    FeDrawBaseItem* nextTyped = nullptr;
    FeDrawBaseItem* next = nullptr;
    // Observed, not owned: the camera that drew the batch holds the graphic until its draw stack is
    // cleared, so starting and clearing a batch touches no reference count.
    FeGraphic* graphics = nullptr;
    bool antialiasing = false;
    bool colored = false;
    bool hasColorOffsets = false;
    int32_t blending = 0;
    std::optional<FeDrawItemType> type;

    virtual void reset();
    virtual void dispose();
    virtual void render(FeCamera& camera);
    virtual void addQuad(const FeFrame& frame, const FeMatrix& matrix,
                         const platform::ColorTransform* transform);
    virtual int32_t get_numVertices() const { return 0; }
    virtual int32_t get_numTriangles() const { return 0; }
};

} // namespace feather
