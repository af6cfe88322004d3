/*
 * Adds each loading sprite to the cache Cache::global points to.
 */
#include "Cache.h"

namespace feather {

namespace {
Cache& cache() {
    return *Cache::global;
}
} // namespace

void Sprite::load() {
    cache().add(this);
}

} // namespace feather
