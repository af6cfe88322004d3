#include "engine/objects/FeLinkedList.h"

#include "engine/objects/FeObject.h"

namespace feather {

FeLinkedList* FeLinkedList::recycle() {
    if (_cachedListsHead == nullptr) return new FeLinkedList();
    FeLinkedList* node = _cachedListsHead;
    _cachedListsHead = node->next;
    --_NUM_CACHED_FE_LIST;
    node->exists = true;
    node->next = nullptr;
    return node;
}

void FeLinkedList::clearCache() {
    while (_cachedListsHead != nullptr) {
        FeLinkedList* node = _cachedListsHead;
        _cachedListsHead = node->next;
        delete node;
    }
    _NUM_CACHED_FE_LIST = 0;
}

void FeLinkedList::destroy() {
    if (!exists) return;
    // Walked rather than recursed, so long lists cannot exhaust the stack; the chain keeps its order
    // in front of the earlier cache, as a tail-first recursion would leave it.
    FeLinkedList* lastDestroyed = this;
    for (FeLinkedList* node = this; node != nullptr && node->exists; node = node->next) {
        node->object = nullptr;
        node->exists = false;
        ++_NUM_CACHED_FE_LIST;
        lastDestroyed = node;
    }
    lastDestroyed->next = _cachedListsHead;
    _cachedListsHead = this;
}

} // namespace feather
