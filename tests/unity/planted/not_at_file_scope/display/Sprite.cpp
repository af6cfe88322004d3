/*
 * Hands out the global cache and counts constructed sprites.
 */
namespace feather {
namespace {

class Loader;

} // namespace

namespace objects {
void helper() {}
} // namespace objects

Cache& Sprite::cache() {
    return *Cache::global;
}

int Sprite::count = 0;

Sprite::Sprite() : count{0}, calls(0) {
    // Hides the calls initialised above; this one is shared by all constructions.
    static int calls = 0;
    struct Step {
        int limit;
    };
    enum Stage { Idle, Busy };
    calls += Step{1}.limit;
}

} // namespace feather
