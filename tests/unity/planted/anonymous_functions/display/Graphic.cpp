/*
 * Adds each loading graphic to one cache, created on first use.
 */
#include "Cache.h"

namespace feather {
namespace {

Cache& cache() {
    static Cache shared;
    return shared;
}

} // namespace

void Graphic::load() {
    cache().add(this);
}

} // namespace feather
