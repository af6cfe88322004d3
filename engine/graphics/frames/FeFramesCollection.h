#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/graphics/frames/FeFrameCollectionType.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"

namespace feather {

class FeFrame;
class FeGraphic;
class FeRect;

// An ordered set of frames cut from one graphic, with an index by name. The collection owns its
// frames; its parent graphic owns the collection and is only observed from here.
class FeFramesCollection : public IFeDestroyable, public std::enable_shared_from_this<FeFramesCollection> {
public:
    // Not filed on the parent yet: filing needs the shared collection, so creators call file().
    FeFramesCollection(FeGraphic* parent, std::optional<FeFrameCollectionType> type = std::nullopt,
                       FePoint* border = nullptr);
    ~FeFramesCollection() override;

    std::vector<std::shared_ptr<FeFrame>> frames;
    std::unordered_map<std::string, std::shared_ptr<FeFrame>> framesHash;
    FeGraphic* parent = nullptr;
    std::optional<FeFrameCollectionType> type;
    FeOwned<FePoint> border;

    // Files the collection on its parent graphic, once it is shared.
    void file();

    virtual std::shared_ptr<FeFrame> getByName(const std::string& name);
    virtual std::shared_ptr<FeFrame> getByIndex(int32_t index);
    virtual int32_t getIndexByName(const std::string& name);
    virtual int32_t getFrameIndex(const std::shared_ptr<FeFrame>& frame);
    void destroy() override;
    virtual std::shared_ptr<FeFrame> addEmptyFrame(FeRect* size);
    // Takes ownership of the pooled region.
    virtual std::shared_ptr<FeFrame> addSpriteSheetFrame(FeRect* region);
    // Takes ownership of the pooled frame rectangle; the source size and offset go back to their pools.
    virtual std::shared_ptr<FeFrame> addAtlasFrame(FeRect* frame, FePoint* sourceSize, FePoint* offset,
                                                   const std::string& name = "", int32_t angle = 0,
                                                   bool flipX = false, bool flipY = false);
    virtual std::shared_ptr<FeFrame> pushFrame(const std::shared_ptr<FeFrame>& frame);
    virtual std::shared_ptr<FeFramesCollection> addBorder(FePoint* border);
    int32_t get_numFrames() const { return static_cast<int32_t>(frames.size()); }
    virtual std::string toString();

    bool isDestroyed() const { return _destroyed; }

private:
    bool _destroyed = false;
};

} // namespace feather
