/*
 * Registers the willScore field once, when the first Aim is constructed.
 */
namespace game {

static void registerFields() {
    static const bool done = [] { return Registry::define<Aim>("willScore", &Aim::willScore); }();
    (void)done;
}

Aim::Aim() {
    registerFields();
}

} // namespace game
