#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/IFeDestroyable.h"

namespace feather {

class FeObject;

// One node of the quad tree's object lists. Nodes are recycled through a class-wide cache, so a steady
// run of overlap calls makes none once the cache holds enough. The cache owns the nodes it holds; a
// node in use belongs to the tree whose list it is in.
class FeLinkedList : public IFeDestroyable {
public:
    std::shared_ptr<FeObject> object;
    FeLinkedList* next = nullptr;
    // False while the node sits in the cache.
    bool exists = true;

    static inline FeLinkedList* _cachedListsHead = nullptr;
    static inline int32_t _NUM_CACHED_FE_LIST = 0;

    static FeLinkedList* recycle();
    // Deletes every cached node.
    static void clearCache();

    // Returns this node and the rest of its chain to the cache. A node already there is left alone,
    // so destroying a node twice is harmless.
    void destroy() override;
};

} // namespace feather
