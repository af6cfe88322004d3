#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/tile/FeDrawBaseItem.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FeRect.h"

namespace feather {

class FePoint;

// The camera's batch of textured triangles: everything of one graphic, smoothing, colouring and blend goes
// to the platform in one drawTriangles call. Lists are emptied, not freed, between frames.
class FeDrawTrianglesItem : public FeDrawBaseItem {
public:
    FeDrawTrianglesItem();
    ~FeDrawTrianglesItem() override = default;

    std::vector<double> vertices;
    std::vector<int> indices;
    std::vector<double> uvtData;
    std::vector<int32_t> colors;
    // Red, green, blue and alpha offsets, four per vertex, once a quad with colour offsets was added
    // (empty until then): the platform adds them to the pixels after the colours multiply them.
    std::vector<double> colorOffsets;
    int32_t verticesPosition = 0;
    int32_t indicesPosition = 0;
    int32_t colorsPosition = 0;
    FeOwned<FeRect> bounds;

    void reset() override;
    void dispose() override;
    void render(FeCamera& camera) override;
    void addQuad(const FeFrame& frame, const FeMatrix& matrix,
                 const platform::ColorTransform* transform) override;
    int32_t get_numVertices() const override;
    int32_t get_numTriangles() const override;

    // Position and camera bounds default to (0, 0) and the game area; weak ones go back to their pools.
    virtual void addTriangles(const std::vector<double>& vertices, const std::vector<int>& indices,
                              const std::vector<double>& uvtData,
                              const std::vector<int32_t>* colors = nullptr, FePoint* position = nullptr,
                              FeRect* cameraBounds = nullptr);

    static FeRect* inflateBounds(FeRect* bounds, double x, double y);
};

} // namespace feather
