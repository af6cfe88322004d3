#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/graphics/FeGraphicSource.h"
#include "engine/math/FePoint.h"

namespace platform {
class BitmapData;
}

namespace feather {

class FeAtlasFrames;
class FeNode;
class FeRect;
class FeTileFrames;

// Packs many small pictures into one bitmap at run time. A binary tree of FeNodes hands out the
// rectangles; the atlas starts at its minimum size and grows to the right or downwards (optionally to
// powers of two, optionally turning a picture by a quarter turn) until its maximum size. The bitmap is
// known to the graphic cache under `name`.
class FeAtlas : public IFeDestroyable {
public:
    // A picture waiting in a batch.
    struct QueueRecord {
        std::shared_ptr<platform::BitmapData> bmd;
        std::string keyStr;
    };

    static inline const FePoint defaultMinSize{128, 128};
    static inline const FePoint defaultMaxSize{1024, 1024};

    // minSize and maxSize carry a width in x and a height in y; they are only read.
    explicit FeAtlas(std::string name, bool powerOfTwo = false, int32_t border = 1, bool rotate = false,
                     const FePoint* minSize = nullptr, const FePoint* maxSize = nullptr);
    ~FeAtlas() override;
    FeAtlas(const FeAtlas&) = delete;
    FeAtlas& operator=(const FeAtlas&) = delete;

    std::shared_ptr<FeNode> root;
    std::string name;
    int32_t border = 1;
    int32_t minWidth = 128;
    int32_t minHeight = 128;
    int32_t maxWidth = 1024;
    int32_t maxHeight = 1024;
    bool allowRotation = false;
    bool powerOfTwo = false;
    std::shared_ptr<platform::BitmapData> _bitmapData;
    std::optional<std::vector<QueueRecord>> _tempStorage;

    // Packs one picture: a bitmap (which needs a key), an asset id or a class (their own key unless one
    // is given). Returns the node holding it, the existing node when the key is packed already, or null.
    virtual std::shared_ptr<FeNode> addNode(const FeGraphicSource& graphic, const std::string& key = "");

    // The atlas graphic's frame collection, one frame per packed picture, kept current from here on.
    virtual std::shared_ptr<FeAtlasFrames> getAtlasFrames();
    virtual void addNodeToAtlasFrames(const std::shared_ptr<FeNode>& node);
    // Packs a tile sheet with spaces and edge-repeating borders between its tiles and gives its tiles.
    // The points and rectangle are only read: the caller's tile size stays as it was.
    virtual std::shared_ptr<FeTileFrames>
    addNodeWithSpacesAndBorders(const FeGraphicSource& graphic, const std::string& key, FePoint* tileSize,
                                FePoint* tileSpacing = nullptr, FePoint* tileBorder = nullptr,
                                FeRect* region = nullptr);

    virtual bool hasNodeWithName(const std::string& key) const;
    virtual std::shared_ptr<FeNode> getNode(const std::string& key) const;
    // The packed nodes in the order they were packed (the order of frames and of the export).
    const std::vector<std::shared_ptr<FeNode>>& get_nodes() const { return _nodeList; }

    virtual int32_t getNextPowerOfTwo(double number) const;

    virtual void initRoot();
    virtual void wrapRoot();
    virtual std::shared_ptr<FeNode> tryInsert(const std::shared_ptr<platform::BitmapData>& data,
                                              const std::string& key);
    virtual std::shared_ptr<FeNode> findNodeToInsert(int32_t insertWidth, int32_t insertHeight);
    virtual bool needToDivideHorizontally(const std::shared_ptr<FeNode>& node, int32_t insertWidth,
                                          int32_t insertHeight) const;
    virtual std::shared_ptr<FeNode>
    divideNode(const std::shared_ptr<FeNode>& node, int32_t insertWidth, int32_t insertHeight,
               bool divideHorizontally,
               const std::shared_ptr<platform::BitmapData>& firstGrandChildData = nullptr,
               const std::optional<std::string>& firstGrandChildKey = std::nullopt,
               bool firstGrandChildRotated = false);
    virtual std::shared_ptr<FeNode> insertFirstNodeInRoot(const std::shared_ptr<platform::BitmapData>& data,
                                                          const std::string& key);
    virtual std::shared_ptr<FeNode> expand(const std::shared_ptr<platform::BitmapData>& data,
                                           const std::string& key);
    virtual void expandRoot(int32_t newWidth, int32_t newHeight, bool divideHorizontally,
                            bool decideHowToDivide = false);
    virtual void expandBitmapData();
    virtual void deleteSubtree(const std::shared_ptr<FeNode>& node);

    // Batches: pictures gathered first and packed largest first, which packs tighter.
    virtual FeAtlas* createQueue();
    virtual FeAtlas* addToQueue(const std::shared_ptr<platform::BitmapData>& data, const std::string& key);
    virtual FeAtlas* generateFromQueue();
    // Null, packing nothing, when the lists differ in length.
    virtual FeAtlas* addNodes(const std::vector<std::shared_ptr<platform::BitmapData>>& bitmaps,
                              const std::vector<std::string>& keys);
    // Sorts the records in place; a picture that does not fit is skipped.
    virtual void addFromAtlasObjects(std::vector<QueueRecord>& objects);
    virtual int32_t bitmapSorter(const QueueRecord& a, const QueueRecord& b) const;
    // The layout in the LibGDX atlas text format; sizes include the border.
    virtual std::string getLibGdxData() const;

    virtual void clear();
    void destroy() override;

    virtual std::shared_ptr<platform::BitmapData> get_bitmapData() const { return _bitmapData; }
    virtual std::shared_ptr<platform::BitmapData>
    set_bitmapData(const std::shared_ptr<platform::BitmapData>& value);
    virtual int32_t set_minWidth(int32_t value);
    virtual int32_t set_minHeight(int32_t value);
    virtual int32_t get_width() const;
    virtual int32_t set_width(int32_t value);
    virtual int32_t get_height() const;
    virtual int32_t set_height(int32_t value);
    virtual int32_t set_maxWidth(int32_t value);
    virtual int32_t set_maxHeight(int32_t value);
    virtual bool set_powerOfTwo(bool value);

protected:
    // Insertion of a resolved picture under a resolved key.
    std::shared_ptr<FeNode> addResolvedNode(const std::string& key,
                                            const std::shared_ptr<platform::BitmapData>& data);
    std::shared_ptr<FeNode> makeNode(double x, double y, double width, double height, bool filled = false,
                                     const std::string& key = "", bool rotated = false);

    std::unordered_map<std::string, std::shared_ptr<FeNode>> _nodes;
    std::vector<std::shared_ptr<FeNode>> _nodeList;
};

} // namespace feather
