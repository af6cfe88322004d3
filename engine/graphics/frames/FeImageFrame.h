#pragma once
#include <memory>

#include "engine/graphics/FeGraphicSource.h"
#include "engine/graphics/frames/FeFramesCollection.h"

namespace feather {

class FeRect;

// A collection of one frame: the whole picture, a region of it, or an empty frame of some size.
// Creators hand back an equal collection already filed on the graphic before they make a new one.
// Rectangles and points passed in are borrowed (weak ones go back to their pools); a new collection
// keeps copies.
class FeImageFrame : public FeFramesCollection {
public:
    explicit FeImageFrame(FeGraphic* parent, FePoint* border = nullptr);

    static std::shared_ptr<FeImageFrame> fromImage(const FeGraphicSource& source);
    static std::shared_ptr<FeImageFrame> fromRectangle(const FeGraphicSource& source,
                                                       FeRect* region = nullptr);
    static std::shared_ptr<FeImageFrame> fromGraphic(const std::shared_ptr<FeGraphic>& graphic,
                                                     FeRect* region = nullptr);
    static std::shared_ptr<FeImageFrame> fromFrame(const std::shared_ptr<FeFrame>& source);
    static std::shared_ptr<FeImageFrame> fromEmptyFrame(const std::shared_ptr<FeGraphic>& graphic,
                                                        FeRect* frameRect);
    static std::shared_ptr<FeImageFrame> fromBitmapAddSpacesAndBorders(const FeGraphicSource& source,
                                                                       FePoint* frameBorder = nullptr,
                                                                       FeRect* region = nullptr);
    static std::shared_ptr<FeImageFrame> fromFrameAddSpacesAndBorders(const std::shared_ptr<FeFrame>& frame,
                                                                      FePoint* frameBorder = nullptr);
    static std::shared_ptr<FeImageFrame> findFrame(FeGraphic* graphic, FeRect* frameRect,
                                                   FePoint* frameBorder = nullptr);
    static std::shared_ptr<FeImageFrame> findEmptyFrame(FeGraphic* graphic, FeRect* frameSize);

    virtual bool equals(FeRect* rect, FePoint* border);
    std::shared_ptr<FeFramesCollection> addBorder(FePoint* border) override;
    std::shared_ptr<FeFrame> get_frame() const { return frames.empty() ? nullptr : frames[0]; }

    static std::shared_ptr<FeImageFrame> make(FeGraphic* parent, FePoint* border = nullptr);
};

} // namespace feather
