#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FeRect.h"

namespace feather {

class FeAtlas;
class FeImageFrame;
class FePoint;
class FeTileFrames;

// One rectangle of an atlas's packing tree: either a leaf (free or holding one picture) or a node split
// into two children. The atlas owns the tree; a node handed to a caller stays valid but turns inert
// (no rectangle, no atlas) once its atlas is cleared, destroyed or dropped.
class FeNode : public IFeDestroyable {
public:
    // Takes ownership of rect, a rectangle from the FeRect pool.
    FeNode(FeRect* rect, FeAtlas* atlas, bool filled = false, std::string key = "", bool rotated = false);
    ~FeNode() override = default;
    FeNode(const FeNode&) = delete;
    FeNode& operator=(const FeNode&) = delete;

    std::shared_ptr<FeNode> left;
    std::shared_ptr<FeNode> right;
    // Held through its owning handle so that dropping or destroying the node returns it to the pool.
    FeOwned<FeRect> rect;
    std::string key;
    bool filled = false;
    // The owning atlas; an observer that the atlas clears before it goes away.
    FeAtlas* atlas = nullptr;
    bool rotated = false;

    void destroy() override;
    virtual bool canPlace(int32_t width, int32_t height) const;
    // The node's picture as an image frame, or null when the atlas has no frame of the node's key.
    virtual std::shared_ptr<FeImageFrame> getImageFrame();
    // The node's picture cut into tiles (the border, when given, cut off every tile), or null.
    virtual std::shared_ptr<FeTileFrames> getTileFrames(FePoint* tileSize, FePoint* tileSpacing = nullptr,
                                                        FePoint* tileBorder = nullptr);

    virtual bool get_isEmpty() const;
    virtual int32_t get_x() const;
    virtual int32_t get_y() const;
    virtual int32_t get_width() const;
    virtual int32_t set_width(int32_t value);
    virtual int32_t get_height() const;
    virtual int32_t set_height(int32_t value);
};

} // namespace feather
