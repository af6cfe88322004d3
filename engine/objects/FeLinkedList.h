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

    // Inline: a tree takes two for every node it makes.
    static FeLinkedList* recycle() {
        FeLinkedList* node = _pool().take();
        node->exists = true;
        node->next = nullptr;
        return node;
    }
    // Deletes every pooled node.
    static void clearCache();

    // Returns this node and the rest of its chain to the pool. A node already there is left alone,
    // so destroying a node twice is harmless.
    void destroy() override { giveBack(this, _pool()); }

    // The walk behind destroy, for a tree that hands back all its lists at once: walked rather than
    // recursed, so long lists cannot exhaust the stack. Each node lets go of its object and its link and
    // is marked before it is stored.
    static void giveBack(FeLinkedList* node, FePool<FeLinkedList>& pool) {
        while (node != nullptr && node->exists) {
            FeLinkedList* following = node->next;
            node->object = nullptr;
            node->next = nullptr;
            node->exists = false;
            pool.putReleased(node);
            node = following;
        }
    }

    // Used by the pool in debug builds: a free node's object and link are unreadable; `exists`, which a
    // second destroy reads, stays readable.
    void _debugPoison(bool poison) { feDebugPoisonFields(object, next, poison); }
};

} // namespace feather
