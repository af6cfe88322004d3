/*
 * Keeps an editor brush's position, radius and cell size together with its corner sprites, which
 * belong to the group and are also held by name so that each can be placed on its own.
 */
#pragma once
#include "engine/core/base/FeTypedGroup.h"
#include "engine/objects/FeSprite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game {

// Four corner pictures around the square of cells a drawing cursor's brush covers.
class EditorBrush : public feather::FeTypedGroup<feather::FeSprite> {
public:
    static constexpr int32_t MAX_RADIUS = 8;

    EditorBrush(double X, double Y, int32_t BlockSize, const std::string& colourName);
    ~EditorBrush() override = default;

    double x = 0;
    double y = 0;
    std::shared_ptr<feather::FeSprite> tl;
    std::shared_ptr<feather::FeSprite> tr;
    std::shared_ptr<feather::FeSprite> bl;
    std::shared_ptr<feather::FeSprite> br;
    // Cells from the centre to the edge: 0 frames a single cell, 2 a square of 5 by 5.
    int32_t radius = 0;
    int32_t blockSize = 15;

    void destroy() override;

    virtual void changeSize(int32_t n);
    virtual void setPosition(double X, double Y);
    virtual void hide();
    virtual void show();
};

} // namespace game
