/*
 * Reaches the global cache through a file-local struct, and counts loads in a static local of
 * load() that is separate from the member count.
 */
namespace feather {
namespace {

struct Loader {
    static Cache& cache() { return *Cache::global; }
    enum Stage { Idle, Busy };
    int count = 0;
};

} // namespace

namespace graphics {
void helper() {}
} // namespace graphics

Cache& Graphic::cache() {
    return Loader::cache();
}

int Graphic::count = 0;

void Graphic::load() {
    static int calls = 0;
    struct Step {
        int limit;
    };
    auto each = [](int limit) { return Step{limit}.limit; };
    calls += each(1);
}

} // namespace feather
