namespace feather {
namespace {
Cache& cache() {
    return *Cache::global;
}
} // namespace
} // namespace feather
