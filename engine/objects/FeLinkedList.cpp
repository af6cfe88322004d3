/*
 * Deletes the free list nodes held by the pool.
 */
#include "engine/objects/FeLinkedList.h"

#include "engine/objects/FeObject.h"

namespace feather {

void FeLinkedList::clearCache() {
    for (FeLinkedList* node : _pool().clear())
        delete node;
}

} // namespace feather
