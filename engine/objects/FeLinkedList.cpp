#include "engine/objects/FeLinkedList.h"

#include "engine/objects/FeObject.h"

namespace feather {

FeLinkedList* FeLinkedList::recycle() {
    FeLinkedList* node = _pool().get();
    node->exists = true;
    node->next = nullptr;
    return node;
}

void FeLinkedList::clearCache() {
    for (FeLinkedList* node : _pool().clear())
        delete node;
}

void FeLinkedList::destroy() {
    // Walked rather than recursed, so long lists cannot exhaust the stack. A node is marked before it
    // is stored, so the pool's own call of destroy finds it gone and returns at once.
    FeLinkedList* node = this;
    while (node != nullptr && node->exists) {
        FeLinkedList* following = node->next;
        node->object = nullptr;
        node->next = nullptr;
        node->exists = false;
        _pool().putUnsafe(node);
        node = following;
    }
}

} // namespace feather
