#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/base/IFeDestroyable.h"
#include "engine/math/FePool.h"

namespace feather {

class FeObject;

// One node of the quad tree's object lists. Nodes are recycled through the class's pool, so a steady
// run of overlap calls makes none once the pool holds enough. The pool owns the nodes it holds; a node
// in use belongs to the tree whose list it is in.
class FeLinkedList : public IFeDestroyable {
public:
    std::shared_ptr<FeObject> object;
    FeLinkedList* next = nullptr;
    // False while the node sits in the cache.
    bool exists = true;

    static FePool<FeLinkedList>& _pool() { return FePool<FeLinkedList>::instance(); }

    static FeLinkedList* recycle();
    // Deletes every pooled node.
    static void clearCache();

    // Returns this node and the rest of its chain to the pool. A node already there is left alone,
    // so destroying a node twice is harmless.
    void destroy() override;

    // Used by the pool in debug builds: a free node's object and link are unreadable; `exists`, which a
    // second destroy reads, stays readable.
    void _debugPoison(bool poison) { feDebugPoisonFields(object, next, poison); }
};

} // namespace feather
